// A terminal on standard input, for the off-screen key loop: switched to
// unechoed, unbuffered input on first use and put back as it was on every
// way out (closegraph, the end of the program, a terminating signal).
#pragma once

// Switches standard input to unechoed input of single bytes if it is a
// terminal and not switched yet; nothing otherwise.
void terminal_prepare();

// Puts the terminal back as terminal_prepare found it, if it was switched.
void terminal_restore();
