// The SV legend line above a panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "plot/legend.h"

using namespace drawing_test;

namespace {

const box panel = {629, 50, 436, 16};
const box world = {1, 0, 1, 0};

std::string legend_text(plot_fixture& fixture)
{
    char text[sv_legend_capacity];
    plt_sv_legend_text(fixture.get(), text);
    return text;
}

TEST(Legend, NameAtTheEdgeThenTheShownSvs)
{
    fresh_screen();
    plot_fixture fixture("A.DAT", panel, world, {trace_setup{7, 1, {}, {}, {}}});
    plt_set_colour(15);
    plt_draw_sv_legend(fixture.get());
    // The rows from 13 to 6 above the panel; the labels 5 * 8 + 10 pixels on.
    EXPECT_TRUE(text_at(50, 3, "A.DAT"));
    EXPECT_TRUE(text_at(100, 3, "SV07 "));
    EXPECT_EQ(count_set(0, 11, 639, 479), 0);
    EXPECT_EQ(getcolor(), 15);
}

TEST(Legend, LabelsFollowTraceOrder)
{
    const struct {
        std::vector<trace_setup> traces;
        std::string text;
    } cases[] = {
        {{{5, 1, {}, {}, {}}, {12, 1, {}, {}, {}}, {3, 1, {}, {}, {}}}, "SV05 SV12 SV03 "},
        {{{5, 0, {}, {}, {}}, {12, 1, {}, {}, {}}, {3, 0, {}, {}, {}}}, "SV12 "},
        {{{5, 0, {}, {}, {}}, {12, 0, {}, {}, {}}}, "NO SVS ON"},
        {{{123, 1, {}, {}, {}}}, "SV123 "},
    };
    for (const auto& c : cases) {
        plot_fixture fixture("B", panel, world, c.traces);
        EXPECT_EQ(legend_text(fixture), c.text);
    }
}

TEST(Legend, MoreShownSvsThanTheTextHoldsEndWithTheLastWholeLabel)
{
    std::vector<trace_setup> traces;
    for (int sv = 0; sv < 300; ++sv)
        traces.push_back(trace_setup{static_cast<std::int16_t>(sv + 1), 1, {}, {}, {}});
    plot_fixture fixture("C", panel, world, traces);
    const std::string text = legend_text(fixture);
    // 99 labels of 5 characters and 201 of 6 would need 1701 characters; the
    // 1023 of the text hold the 99 short ones and 88 long ones exactly.
    EXPECT_EQ(text.size(), 99u * 5 + 88u * 6);
    EXPECT_EQ(text.substr(text.size() - 6), "SV187 ");
    fresh_screen();
    plt_draw_sv_legend(fixture.get());
    EXPECT_TRUE(text_at(68, 3, "SV01 SV02 "));
}

}  // namespace
