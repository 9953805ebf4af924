// The program's outer frame: options, loading, the first screen, the start-up
// actions, the key loop and the end.
#pragma once

// Runs drovik on its command line and gives the exit status: 0 after a normal
// end, 1 when the graphics device did not open, 255 (-1) when no file loaded;
// with -STRICT, 2 instead of 0 when a named file could not be opened, was
// refused, or could not be written.
int drovik_run(int argc, char** argv);
