// The file pass: every file argument loaded into a plot and appended to the
// plot list in argument order.
#pragma once

#include <vector>

#include "io/plot_list.h"

// Loads every argument that is neither an option nor an option's value and
// returns how many loaded. Files load side by side, on up to one thread per
// core the process may use; what they write reaches standard output and
// standard error exactly as loading them one by one writes it, the end of
// the program for lack of memory included: a file that cannot load beside the
// others loads again alone, with the files after it. With one core, or under
// a limit of memory too small for all of them at once, they load one by one.
int load_files(int argc, char** argv, const std::vector<bool>& consumed, plot_list* list);

// How many arguments name files (neither an option nor an option's value).
int file_argument_count(int argc, char** argv, const std::vector<bool>& consumed);
