// The texts of -HELP and -VERSION, which the program prints instead of a run.
#pragma once

#include "driver/command_line.h"

// Prints the usage text when -HELP was given, else the version when -VERSION
// was, both to standard output; false when neither was asked for.
bool print_help_or_version(const start_actions& actions);
