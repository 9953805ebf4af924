// Finding epochs among a trace's points. A trace's epochs rise, nearly always
// by the same step, so the place of an epoch is first guessed from the
// trace's first and last epochs and then searched for about the guess: a few
// reads near it instead of a binary search's seventeen reads spread over a
// day at 1 Hz, each of them a cache miss (make bench: the zoomed redraws).
#pragma once

// The index of the first of the count rising epochs xs at or after t, as
// std::lower_bound gives it.
int plt_first_epoch_from(const float* xs, int count, float t);

// The index of the first of the count rising epochs xs after t, as
// std::upper_bound gives it.
int plt_first_epoch_after(const float* xs, int count, float t);

// The count rising epochs xs from first to last: from *from up to, not
// including, *to (the first at or after first, then the first after last).
void plt_epochs_in_span(const float* xs, int count, float first, float last, int* from, int* to);
