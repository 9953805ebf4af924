#include "io/time_header.h"

#include <cmath>
#include <cstring>

#include "io/number_scan.h"
#include "io/text_scan.h"

namespace {

constexpr double seconds_per_day = 86400.0;

// Whether the line's first word is exactly the keyword.
bool first_word_is(const char* line, const char* keyword)
{
    const std::size_t length = std::strlen(keyword);
    return std::strncmp(line, keyword, length) == 0 && (line[length] == ' ' || line[length] == '\0');
}

// The text after the line's first word and its blanks.
const char* after_first_word(const char* line)
{
    while (*line != ' ' && *line != '\0')
        ++line;
    while (*line == ' ')
        ++line;
    return line;
}

// Days from MJD 0 to a date of the Gregorian calendar.
long days_since_mjd_zero(long year, long month, long day)
{
    // Counted from 1 March, so that the leap day ends the year.
    const long shifted = month <= 2 ? year - 1 : year;
    const long era = (shifted >= 0 ? shifted : shifted - 399) / 400;
    const long year_of_era = shifted - era * 400;
    const long day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // Day 0 of that count is 0000-03-01, 678,881 days before MJD 0.
    return era * 146097 + day_of_era - 678881;
}

// The start of a GPS_START_TIME line: six numbers after the keyword.
bool read_gps_start(const char* fields, double* start_time)
{
    char token[io_token_capacity];
    double numbers[6];
    std::int16_t position = 0;
    for (double& number : numbers) {
        io_skip_blanks(fields, &position);
        io_next_token(fields, &position, token, io_token_capacity);
        number = io_decimal_value(token);
        // No calendar field comes near a billion; beyond it the line is no start time.
        if (token[0] == '\0' || !(std::fabs(number) < 1e9))
            return false;
    }
    *start_time = io_gps_seconds(int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3]),
                                 int(numbers[4]), numbers[5]);
    return true;
}

}  // namespace

double io_gps_seconds(int year, int month, int day, int hour, int minute, double seconds)
{
    return double(days_since_mjd_zero(year, month, day)) * seconds_per_day + hour * 3600.0 + minute * 60.0 + seconds;
}

void io_note_time_line(const char* line, time_header* noted)
{
    if (first_word_is(line, "T_SAMP")) {
        const double interval = io_decimal_value(after_first_word(line));
        if (interval > 0.0 && std::isfinite(interval)) {
            noted->has_interval = true;
            noted->interval = interval;
        }
    } else if (first_word_is(line, "START_TIME_MJD")) {
        const char* day = after_first_word(line);
        if (*day != '\0') {
            // A day given to six decimals holds the time to a tenth of a
            // second at best; the millisecond rounding drops the noise of
            // the conversion, not the time.
            noted->mjd_start = std::round(io_decimal_value(day) * seconds_per_day * 1000.0) / 1000.0;
            noted->has_mjd_start = std::isfinite(noted->mjd_start);
        }
    } else if (first_word_is(line, "GPS_START_TIME")) {
        double start_time = 0.0;
        if (read_gps_start(after_first_word(line), &start_time)) {
            noted->gps_start = start_time;
            noted->has_gps_start = std::isfinite(start_time);
        }
    }
}

void io_set_plot_times(plot* timed, const time_header& noted, bool gps_start, double start_epoch, double interval)
{
    if (interval <= 0.0 && noted.has_interval)
        interval = noted.interval;
    const bool has_start = gps_start ? noted.has_gps_start : noted.has_mjd_start;
    if (!has_start || !(interval > 0.0))
        return;
    timed->knows_times = 1;
    timed->start_time = gps_start ? noted.gps_start : noted.mjd_start;
    timed->start_epoch = start_epoch;
    timed->sample_interval = interval;
}
