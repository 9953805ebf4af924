/*
 * Allocates plots zeroed, so that plot_discard can tell by a null traces that no trace array was
 * made yet.
 */
#include "io/plot.h"

#include <cstdlib>

#include "io/labelled_alloc.h"

plot* plot_create()
{
    return static_cast<plot*>(std::calloc(1, sizeof(plot)));
}

void plot_discard(plot* discarded)
{
    if (discarded == nullptr)
        return;
    if (discarded->traces != nullptr) {
        for (int i = 0; i < discarded->trace_count; ++i) {
            trace_header& trace = discarded->traces[i];
            labelled_free(trace.x);
            labelled_free(trace.y);
            labelled_free(trace.flags);
        }
        // Freed after the loop, which reads each trace's array pointers from it.
        labelled_free(discarded->traces);
    }
    labelled_free(discarded->y_ranges);
    std::free(discarded);
}
