// The plot_list: the loaded plots in load order, as a growable array of
// pointers ended by a null entry. Entries are only ever appended. Whoever
// walks it asks plot_list_count first and walks that many entries.
#pragma once

#include <cstdint>

#include "io/plot.h"

using plot_list = plot**;

// Sets list to a new, empty list (the null entry alone). Ends the program with
// "Memory allocation error, can not continue" and status 255 when memory ran out.
void plot_list_create(plot_list* list);

// Number of entries before the null entry.
std::int16_t plot_list_count(plot_list list);

// Appends a plot, storing the (possibly moved) array back into list. Ends the
// program with "Memory allocation error, can not continue" and status 255 when
// the array cannot grow.
void plot_list_append(plot_list* list, plot* appended);
