/*
 * Holds the program-wide settings as plain globals that start at their defaults; options_reset
 * assigns the same values again, so a changed default must be changed in both places.
 */
#include "io/options.h"

std::int16_t y_together = 0;
std::int16_t smooth_count = 1;
std::int16_t decimate_step = 1;
std::int16_t show_marks = 1;
std::int16_t mono = 0;
std::int16_t show_squares = 1;
std::int16_t gap_epochs = 0;
std::int16_t clock_time = 0;
std::int16_t x_together = 0;
std::int16_t big_traces = 0;
std::int16_t screen_columns = 640;
std::int16_t screen_rows = 480;
std::int16_t screen_follows_window = 0;
const char* ps_file_name = "drovik.ps";
const char* print_prefix = "drovik";
const char* pdf_file_name = nullptr;
const char* svg_prefix = nullptr;

void options_reset()
{
    y_together = 0;
    smooth_count = 1;
    decimate_step = 1;
    show_marks = 1;
    mono = 0;
    show_squares = 1;
    gap_epochs = 0;
    clock_time = 0;
    x_together = 0;
    big_traces = 0;
    screen_columns = 640;
    screen_rows = 480;
    screen_follows_window = 0;
    // Only the pointers change here: a name set earlier is not freed, so its storage stays its
    // owner's concern.
    ps_file_name = "drovik.ps";
    print_prefix = "drovik";
    pdf_file_name = nullptr;
    svg_prefix = nullptr;
}
