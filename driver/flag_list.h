// The flag listing of -FLAGLIST: every flag of every loaded file as a line of
// text, for scripts that want the flagged epochs without reading the screen.
#pragma once

#include "io/plot_list.h"

// Prints one line per flag to standard output, in file order, then trace
// order, then point order: the file name, "SV" with the SV number in two
// digits (the SV's name for a file that names its SVs), the epoch of the
// flagged point (%g) and the flag character, separated by tabs. With -TIME, a
// file that knows its times adds a fifth field, the flag's GPS time as
// yyyy-mm-ddThh:mm:ss.s.
void print_flag_list(plot_list list);
