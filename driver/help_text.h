// The texts of -HELP and -VERSION, which the program prints instead of a run,
// and the version date line that also ends a run.
#pragma once

#include "driver/command_line.h"

// Prints the usage text when -HELP was given, else the version when -VERSION
// was, both to standard output; false when neither was asked for.
bool print_help_or_version(const start_actions& actions);

// Prints "Version date: " and the version date, as every run's last line.
void print_version_line();
