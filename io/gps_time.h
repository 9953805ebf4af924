// GPS clock times as text: the calendar date of a day and the time of an
// instant, both counted from MJD 0 (0 h on 1858-11-17). The GPS clock has no
// leap seconds, so every day has 86400 seconds.
#pragma once

#include <cstdint>

#include "io/plot.h"

constexpr double seconds_per_day = 86400.0;

// Room for "yyyy-mm-ddThh:mm:ss.s" and its terminator, years of four digits.
constexpr int gps_text_capacity = 32;

// True when the plot knows its times and they are usable: a finite start and
// a positive interval.
bool io_knows_times(const plot* timed);

// GPS seconds since MJD 0 of epoch x of a plot that knows its times.
double io_epoch_time(const plot* timed, double x);

// The epoch (possibly fractional) of a plot that knows its times at a GPS time.
double io_time_epoch(const plot* timed, double seconds);

// The modified Julian day that holds the instant (seconds since MJD 0).
std::int32_t io_gps_day(double seconds);

// Writes the date of a modified Julian day as "yyyy-mm-dd".
void io_date_text(std::int32_t day, char* text);

// Writes an instant (seconds since MJD 0) as "yyyy-mm-ddThh:mm:ss.s", rounded
// to the nearest tenth of a second.
void io_time_text(double seconds, char* text);

// Writes the time of day of a second count as "hh:mm" or, with_seconds,
// "hh:mm:ss", rounded to the nearest second; whole days are dropped.
void io_clock_text(double seconds, bool with_seconds, char* text);
