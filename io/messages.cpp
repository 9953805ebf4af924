#include "io/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void io_print(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

void io_print_error(const char* format, ...)
{
    std::fflush(stdout);
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void io_end_program()
{
    std::exit(-1);
}
