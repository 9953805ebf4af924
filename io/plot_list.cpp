#include "io/plot_list.h"

#include <cstdlib>

#include "io/messages.h"

namespace {

[[noreturn]] void out_of_memory()
{
    io_print_error("Memory allocation error, can not continue\n");
    io_end_program();
}

}  // namespace

void plot_list_create(plot_list* list)
{
    *list = static_cast<plot_list>(std::calloc(1, sizeof(plot*)));
    if (*list == nullptr)
        out_of_memory();
}

std::int16_t plot_list_count(plot_list list)
{
    std::int16_t count = 0;
    while (list[count] != nullptr)
        ++count;
    return count;
}

void plot_list_append(plot_list* list, plot* appended)
{
    std::int16_t count = plot_list_count(*list);
    // The list's count is a 16-bit number: refuse to grow beyond what it can
    // count rather than wrap it.
    if (count == INT16_MAX)
        out_of_memory();
    auto grown = static_cast<plot_list>(std::realloc(*list, (count + 2) * sizeof(plot*)));
    if (grown == nullptr)
        out_of_memory();
    grown[count] = appended;
    grown[count + 1] = nullptr;
    *list = grown;
}
