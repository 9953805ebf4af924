// Zoom and pan in time, and the fit of the distance ranges: how the keys, the
// mouse and -T change the view (plot/view.h) that the key loop owns. Spans are
// epochs, or GPS seconds where the panels that know their times share one
// time span (-XTOGETHER); every panel shows the same span while zoomed. No
// view leaves the data, and none is narrower than smallest_span epochs.
//
//   + =   half the span about its centre     -      twice the span, at most all the data
//   < ,   back by half a span                > .    on by half a span
//   0     the whole data again               Y      fit of the distance ranges on/off
//   in the window: a drag across a panel shows the dragged span (a thin frame
//   follows the pointer while the button is held), the wheel zooms about the
//   pointer's epoch, a double click or the right button shows the whole data.
#pragma once

#include <cstdint>

#include "io/plot_list.h"
#include "platform/pointer.h"
#include "plot/drag_frame.h"
#include "plot/view.h"

// A drag across a panel, from the left button's press to its release.
struct zoom_drag {
    std::int16_t panel;  // index in the plot list of the panel dragged across; -1 while no drag goes on
    std::int16_t from;   // the screen column where the drag began
    drag_frame frame;    // the thin frame drawn while it lasts
};

// The view a zoom or fit key gives (one of + = - < , > . 0 Y y); false when
// the key is none of them. The view may come out as it was.
bool zoom_key_view(plot_list list, const plot_view& view, int key, plot_view* changed);

// The view the span first to last gives (in either order, in the units
// above): widened about its middle to the smallest span, moved into the
// data, the whole span when it covers all the data.
plot_view zoom_span_view(plot_list list, const plot_view& view, double first, double last);

// The span the view shows: its own while zoomed, else all plots' data.
void zoom_shown_span(plot_list list, const plot_view& view, double* first, double* last);

// Acts on a pointer event of the window: the drag's frame is drawn at once,
// and a view it gives is put in *view. True when *view changed and the
// screen is to be drawn again.
bool zoom_pointer_event(plot_list list, const pointer_event& event, zoom_drag* drag, plot_view* view);

// Reads -T's two bounds (epochs, or with -TIME hh:mm[:ss] times of the first
// day of the first plot that knows its times) into a view of the loaded
// plots; a span partly outside the data is cut to it. Prints "-T value of
// FROM TO is bad, value unchanged" and gives the view as it was when a bound
// is neither, from is not below to, or the span lies wholly outside the data.
plot_view zoom_start_span(plot_list list, const plot_view& view, const char* from, const char* to);
