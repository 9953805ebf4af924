// Loading one file: the reader fills the traces, then the plot gets its data
// range, its two axes and their ticks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/plot.h"

// Reads the open stream into the zero-filled plot and prepares it for
// drawing; -1 when the reader failed (it said why), the reader's 1 otherwise.
std::int16_t io_load_plot(const char* file_name, std::FILE* stream, plot* loaded);

// Sets world_box from every point of every trace, widening empty ranges.
void plt_data_range(plot* ranged);

// Fill an axis' name, unit table and native unit.
void plt_init_time_axis(axis* time_axis);
void plt_init_distance_axis(axis* distance_axis);
