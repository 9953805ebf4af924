// SV selection: the first plot of the list leads, every other plot shows the
// trace with the same SV name (or none), and each panel is redrawn.
#pragma once

#include <cstdint>

#include "io/plot_list.h"
#include "plot/view.h"

// The commands of plt_select.
constexpr std::int16_t SELECT_NEXT = 1;   // the trace after the leading plot's shown trace
constexpr std::int16_t SELECT_PREV = 2;   // the leading plot's trace at its prev_index
constexpr std::int16_t SELECT_FIRST = 3;  // the leading plot's trace 0
constexpr std::int16_t SELECT_LAST = 4;   // the leading plot's last trace
constexpr std::int16_t SELECT_ALL = -1;   // every trace of every plot

// Applies a command to every plot and redraws all panels as the view shows
// them, then the flags once.
void plt_select(plot_list list, std::int16_t command, const plot_view& view = whole_view);

// Shows the leading plot's trace at index target, as if a command had moved
// there: every other plot follows by name, the panels are redrawn.
// Nothing happens for an index outside the leading plot's traces.
void plt_select_trace(plot_list list, std::int16_t target, const plot_view& view = whole_view);

// The lowest index of a shown trace, or trace_count when none is shown.
std::int16_t plt_first_shown(const plot* shown_plot);

// The name other panels follow a trace by.
struct sv_follow_name {
    char text[8];  // the trace's name, or in a COMPACT file "G" and its SV number in two digits or more
};

// The name the other panels follow a trace of the owner plot by.
void plt_follow_name(const plot* owner, const trace_header& trace, sv_follow_name* name);

// Hides every trace from index from on, shows the target trace and stores its
// SV number in *chosen.
void plt_show_only(plot* selected, std::int16_t from, std::int16_t target, std::int16_t* chosen);
