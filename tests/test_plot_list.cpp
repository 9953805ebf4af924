/*
 * Checks that appended plots keep their order and that a null pointer follows the last; the plots
 * are locals, so only the array is freed.
 */
#include <gtest/gtest.h>

#include "io/plot_list.h"

TEST(PlotList, GrowsInLoadOrderAndEndsWithNull)
{
    plot_list list = nullptr;
    plot_list_create(&list);
    EXPECT_EQ(plot_list_count(list), 0);
    plot first{}, second{};
    plot_list_append(&list, &first);
    plot_list_append(&list, &second);
    ASSERT_EQ(plot_list_count(list), 2);
    EXPECT_EQ(list[0], &first);
    EXPECT_EQ(list[1], &second);
    EXPECT_EQ(list[2], nullptr);
    std::free(list);
}
