// The messages of loading files: progress, counts and refusals go to standard
// output; warnings, files that cannot be opened and the end for lack of
// memory go to standard error.
#pragma once

// Prints a message on standard output.
void io_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a message on standard error, after sending on whatever standard
// output still holds: both streams then reach a shared pipe or file in the
// order they were written, as they reach a terminal.
void io_print_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with exit status 255, after a message said why.
[[noreturn]] void io_end_program();
