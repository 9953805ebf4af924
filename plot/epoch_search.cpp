#include "plot/epoch_search.h"

#include <algorithm>

namespace {

// The index of the first epoch for which reached(epoch) holds, reached being
// false for the epochs below some point and true from it on: from the guess,
// steps doubling from 1 find a range that holds the point, then halving does.
template <typename Reached>
int first_reaching_epoch(const float* xs, int count, float t, Reached reached)
{
    if (count <= 0)
        return 0;
    int guess = 0;
    const double span = double(xs[count - 1]) - xs[0];
    if (span > 0.0) {
        const double place = (double(t) - xs[0]) / span * (count - 1);
        // A NaN or far-off place is clamped as well.
        guess = place >= double(count - 1) ? count - 1 : place > 0.0 ? int(place) : 0;
    }
    // The point lies from low up to high: reached holds at high (or high is
    // count), and not just before low (or low is 0).
    int low = 0, high = count;
    if (reached(xs[guess])) {
        high = guess;
        for (int step = 1; high - step >= 0; step *= 2) {
            if (!reached(xs[high - step])) {
                low = high - step + 1;
                break;
            }
            high -= step;
        }
    } else {
        low = guess + 1;
        for (int step = 1; guess + step < count; step *= 2) {
            if (reached(xs[guess + step])) {
                high = guess + step;
                break;
            }
            low = guess + step + 1;
        }
    }
    return int(std::partition_point(xs + low, xs + high, [&](float x) { return !reached(x); }) - xs);
}

}  // namespace

int plt_first_epoch_from(const float* xs, int count, float t)
{
    return first_reaching_epoch(xs, count, t, [t](float x) { return !(x < t); });
}

int plt_first_epoch_after(const float* xs, int count, float t)
{
    return first_reaching_epoch(xs, count, t, [t](float x) { return t < x; });
}

void plt_epochs_in_span(const float* xs, int count, float first, float last, int* from, int* to)
{
    *from = plt_first_epoch_from(xs, count, first);
    *to = *from + plt_first_epoch_after(xs + *from, count - *from, last);
}
