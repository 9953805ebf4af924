#include "io/gps_time.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct calendar_date {
    long year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// The proleptic Gregorian date of a day counted from 1970-01-01, by whole
// 400-year eras of 146097 days.
calendar_date date_from_days(long days)
{
    days += 719468;  // from 0000-03-01, so that a leap day ends its year
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long day_of_era = days - era * 146097;
    const long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long month_from_march = (5 * day_of_year + 2) / 153;
    calendar_date date;
    date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    date.year = year_of_era + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

// MJD 40587 is 1970-01-01.
constexpr long unix_epoch_day = 40587;

// Whole seconds or tenths beyond these are no time of any file: the text is
// kept within its room rather than the count overflowing.
constexpr double largest_count = 1.0e15;

long long rounded_count(double value)
{
    if (!(std::fabs(value) < largest_count))
        return 0;
    return std::llround(value);
}

// The day of a count of units since MJD 0, and the count left within it.
void split_day(long long count, long long per_day, long long* day, long long* within)
{
    *day = count / per_day;
    *within = count % per_day;
    if (*within < 0) {
        *within += per_day;
        --*day;
    }
}

}  // namespace

bool io_knows_times(const plot* timed)
{
    // The clock axis keeps the interval as the float size of its epoch unit.
    const float interval = float(timed->sample_interval);
    return timed->knows_times == 1 && interval >= FLT_MIN && std::isfinite(interval) &&
           std::isfinite(timed->start_time) && std::isfinite(timed->start_epoch);
}

double io_epoch_time(const plot* timed, double x)
{
    return timed->start_time + (x - timed->start_epoch) * timed->sample_interval;
}

double io_time_epoch(const plot* timed, double seconds)
{
    return timed->start_epoch + (seconds - timed->start_time) / timed->sample_interval;
}

std::int32_t io_gps_day(double seconds)
{
    if (!(std::fabs(seconds) < largest_count))
        return 0;
    const double day = std::floor(seconds / seconds_per_day);
    return static_cast<std::int32_t>(std::fmax(INT32_MIN, std::fmin(day, INT32_MAX)));
}

void io_date_text(std::int32_t day, char* text)
{
    const calendar_date date = date_from_days(long(day) - unix_epoch_day);
    std::snprintf(text, gps_text_capacity, "%04ld-%02d-%02d", date.year, date.month, date.day);
}

void io_time_text(double seconds, char* text)
{
    long long day = 0;
    long long tenths = 0;
    split_day(rounded_count(seconds * 10.0), 864000, &day, &tenths);
    io_date_text(static_cast<std::int32_t>(day), text);
    const std::size_t date_length = std::strlen(text);
    std::snprintf(text + date_length, gps_text_capacity - date_length, "T%02lld:%02lld:%02lld.%lld", tenths / 36000,
                  tenths / 600 % 60, tenths / 10 % 60, tenths % 10);
}

void io_clock_text(double seconds, bool with_seconds, char* text)
{
    long long day = 0;
    long long second = 0;
    split_day(rounded_count(seconds), 86400, &day, &second);
    if (with_seconds)
        std::snprintf(text, gps_text_capacity, "%02lld:%02lld:%02lld", second / 3600,
                      second / 60 % 60, second % 60);
    else
        std::snprintf(text, gps_text_capacity, "%02lld:%02lld", second / 3600, second / 60 % 60);
}
