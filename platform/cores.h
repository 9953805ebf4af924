// The processor cores this process may run on, as its affinity allows
// (taskset, cgroups), for the work that is shared out over threads.
#pragma once

#include <cstddef>

// How many cores the process may run on; at least 1.
std::size_t usable_cores();
