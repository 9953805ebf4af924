// The program-wide option settings. The option pass sets them before the first
// file is loaded; the code that honours them reads them directly. Only
// show_marks changes later (key M).
#pragma once

#include <cstdint>

extern std::int16_t y_together;     // 1: all plots share one distance range (-YTOGETHER); default 0
extern std::int16_t smooth_count;   // average every n values into one point (-S n); default 1
extern std::int16_t decimate_step;  // take every n-th epoch (-D n); default 1
extern std::int16_t show_marks;     // 1: draw the flag labels; -NOMARK sets 0, key M switches; default 1
extern std::int16_t mono;           // 1: draw without colours (-MONO); default 0
extern std::int16_t show_squares;   // 1: draw point squares; -NOSQUARE sets 0; default 1
extern std::int16_t clock_time;     // 1: label the time axes of plots that know their times in GPS clock time (-TIME); default 0
extern std::int16_t x_together;     // 1: plots that know their times share one time span (-XTOGETHER); default 0
extern std::int16_t big_traces;     // 1: COMPACT traces of any length, 32-bit counts (-BIG); default 0
extern std::int16_t gap_epochs;     // break a trace's line where points lie more epochs apart (-GAP n); 0 (off) by default

// The screen's size (-SCREEN WxH), or the window's (-SCREEN WINDOW).
extern std::int16_t screen_columns;         // pixels across; default 640
extern std::int16_t screen_rows;            // pixels down; default 480
extern std::int16_t screen_follows_window;  // 1: the screen takes the window's size at every resize; default 0

// The names of the outputs, each an argument of the command line or its default.
extern const char* ps_file_name;    // the PostScript file (-PS FILE); default "drovik.ps"
extern const char* print_prefix;    // the PNG prints' names before -NNN.png (-PNG PREFIX); default "drovik"
extern const char* pdf_file_name;   // every dump also as a page of this PDF (-PDF FILE); null (none) by default
extern const char* svg_prefix;      // every dump also as PREFIX-NNN.svg (-SVG PREFIX); null (none) by default

// Puts every setting back to its default (for tests that run the option pass repeatedly).
void options_reset();
