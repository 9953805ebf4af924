// The three file layouts: what their headers say about the times, the same
// data in each loading alike, and the layouts' refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "io/load_plot.h"
#include "io/options.h"
#include "io/plot.h"
#include "io/time_header.h"

namespace {

struct plot_deleter {
    void operator()(plot* discarded) const { plot_discard(discarded); }
};
using owned_plot = std::unique_ptr<plot, plot_deleter>;

struct loading {
    std::int16_t result;
    std::string printed;  // standard output
    std::string warned;   // standard error
    owned_plot loaded;
};

loading load_text(const std::string& text, const char* name = "t.cmp")
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    loading l{0, "", "", owned_plot(plot_create())};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    l.result = io_load_plot(name, stream, l.loaded.get());
    l.printed = testing::internal::GetCapturedStdout();
    l.warned = testing::internal::GetCapturedStderr();
    std::fclose(stream);
    return l;
}

constexpr double seconds_per_day = 86400.0;

TEST(Layouts, GpsDatesCountDaysFromMjdZero)
{
    EXPECT_EQ(io_gps_seconds(1858, 11, 17, 0, 0, 0.0), 0.0);
    EXPECT_EQ(io_gps_seconds(2020, 12, 1, 6, 0, 0.0), 59184.25 * seconds_per_day);
    EXPECT_EQ(io_gps_seconds(2000, 3, 1, 0, 0, 0.0), 51604 * seconds_per_day);
    EXPECT_EQ(io_gps_seconds(2013, 5, 16, 16, 1, 40.0), 56428 * seconds_per_day + 16 * 3600 + 100);
}

struct timed_case {
    const char* text;
    std::int16_t knows_times;
    double start_time;       // seconds since MJD 0
    double start_epoch;
    double sample_interval;  // seconds
};

TEST(Layouts, HeaderLinesGiveTheTimes)
{
    const double day = 59184.25 * seconds_per_day;
    const timed_case cases[] = {
        // COMPACT: the first epoch line, here epoch 3, is at the start time.
        {"COMPACT\nT_SAMP     30.000\nSTART_TIME_MJD 59184.250000\nSVS 1:a 2:b 3:c\n3 1 2 3\n5 6 7\n", 1, day, 3, 30},
        {"COMPACT\nSVS 1:a\nT_SAMP 5\nSTART_TIME_MJD 59184.25\n1 1\n5\n", 1, day, 1, 5},
        {"COMPACT\nT_SAMP 30\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nT_SAMP 0\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
        {"COMPACT\nT_SAMPLE 30\nSTART_TIME_MJD 59184.25\nSVS 1:a\n1 1\n5\n", 0, 0, 0, 0},
    };
    for (const timed_case& c : cases) {
        SCOPED_TRACE(c.text);
        const loading l = load_text(c.text);
        ASSERT_EQ(l.result, 1);
        EXPECT_EQ(l.loaded->knows_times, c.knows_times);
        EXPECT_EQ(l.loaded->start_time, c.start_time);
        EXPECT_EQ(l.loaded->start_epoch, c.start_epoch);
        EXPECT_EQ(l.loaded->sample_interval, c.sample_interval);
    }
}

TEST(Layouts, CompactSvsAreNamedAsGpsSatellites)
{
    const loading l = load_text("COMPACT\nSVS 3:G03 12:x 5:y\n1 1\n5\n");
    ASSERT_EQ(l.result, 1);
    EXPECT_STREQ(l.loaded->traces[0].name, "G03");
    EXPECT_STREQ(l.loaded->traces[1].name, "G12");
    EXPECT_STREQ(l.loaded->traces[2].name, "G05");
    EXPECT_EQ(l.loaded->named_svs, 0);
}

}  // namespace
