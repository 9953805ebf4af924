/*
 * Counts the calling thread's affinity mask, falling back to one core.
 */
#include "platform/cores.h"

#include <sched.h>

#include <algorithm>

std::size_t usable_cores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return std::size_t(std::max(CPU_COUNT(&cores), 1));
}
