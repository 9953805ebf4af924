// Epochs found among a trace's points from a guess: always where the plain
// binary searches find them, on regular epochs, on passes with gaps, on
// uneven steps and repeats, and for epochs before, between and after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "plot/epoch_search.h"

namespace {

std::vector<float> regular(int count, float first, float step)
{
    std::vector<float> xs(count);
    for (int i = 0; i < count; ++i)
        xs[i] = first + step * float(i);
    return xs;
}

// Two passes of 1,000 epochs an hour apart, as a satellite rises twice a day.
std::vector<float> two_passes()
{
    std::vector<float> xs = regular(1000, 1.0f, 1.0f);
    const std::vector<float> later = regular(1000, 5000.0f, 1.0f);
    xs.insert(xs.end(), later.begin(), later.end());
    return xs;
}

// Rising epochs with steps from 0 (a repeat) to 50, bunched at the start.
std::vector<float> uneven()
{
    std::mt19937 random(7);
    std::vector<float> xs;
    float x = -300.0f;
    for (int i = 0; i < 3000; ++i) {
        x += float(random() % (i < 2500 ? 3 : 51));
        xs.push_back(x);
    }
    return xs;
}

TEST(EpochSearch, FindsWhatTheBinarySearchesFind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> cases = {
        {}, {5.0f}, regular(2, 1.0f, 1.0f), regular(86400, 1.0f, 1.0f), regular(720, 9.0f, 3.0f),
        two_passes(), uneven(), std::vector<float>(50, 4.0f)};
    for (const std::vector<float>& xs : cases) {
        const int count = int(xs.size());
        std::vector<float> epochs = {nan, infinity, -infinity, -1e30f, 1e30f};
        for (float t = -400.0f; t < 90000.0f; t += t < 6100.0f ? 0.5f : 997.0f)
            epochs.push_back(t);
        for (const float x : xs)
            epochs.push_back(x);
        for (const float t : epochs) {
            const int from = int(std::lower_bound(xs.begin(), xs.end(), t) - xs.begin());
            const int after = int(std::upper_bound(xs.begin(), xs.end(), t) - xs.begin());
            ASSERT_EQ(plt_first_epoch_from(xs.data(), count, t), from) << "t " << t << " of " << count;
            ASSERT_EQ(plt_first_epoch_after(xs.data(), count, t), after) << "t " << t << " of " << count;
        }
    }
}

}  // namespace
