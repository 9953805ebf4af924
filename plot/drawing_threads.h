// The threads that draw parts of a screen side by side, each on a small stack
// kept from one redraw to the next.
#pragma once

#include <pthread.h>

// Threads beside the caller's that may draw at once.
constexpr int plt_most_drawing_threads = 15;

// Starts count (at most plt_most_drawing_threads) threads, the k-th running
// run(arguments[k]); started[k] tells whether it did.
void plt_start_drawing_threads(void* (*run)(void*), void* const* arguments, int count, pthread_t* threads,
                               bool* started);

// Waits for the threads that started.
void plt_join_drawing_threads(const pthread_t* threads, const bool* started, int count);
