// The header lines that say when a file was observed: "T_SAMP s" (seconds
// between epochs) and "START_TIME_MJD d" (the start as a Modified Julian Day)
// in every layout, and "GPS_START_TIME year month day hour minute seconds" in
// COMPACT3. All are GPS clock time. The readers hand every letter line they
// skip to io_note_time_line and give the plot its times once the data are read.
#pragma once

#include "io/plot.h"

// What a file's header lines said about its times.
struct time_header {
    bool has_interval;       // a T_SAMP line with a positive value was read
    double interval;         // its seconds between epochs
    bool has_mjd_start;      // a START_TIME_MJD line was read
    double mjd_start;        // its start, GPS clock seconds since MJD 0
    bool has_gps_start;      // a GPS_START_TIME line was read
    double gps_start;        // its start, GPS clock seconds since MJD 0
};

// Notes what a header line (a line beginning with a letter, blanks already
// stripped) says about the times; any other line is passed over.
void io_note_time_line(const char* line, time_header* noted);

// Seconds since MJD 0 of a GPS calendar date and clock time.
double io_gps_seconds(int year, int month, int day, int hour, int minute, double seconds);

// Gives the plot its times when both the start and the interval are known:
// the START_TIME_MJD start, or with gps_start (COMPACT3) the GPS_START_TIME
// one; start_epoch is the epoch at the start; interval the seconds per epoch,
// or 0 for T_SAMP's. Otherwise knows_times stays 0.
void io_set_plot_times(plot* timed, const time_header& noted, bool gps_start, double start_epoch, double interval);
