#include "driver/select.h"

#include <cstdio>
#include <cstring>

#include "plot/flags.h"
#include "plot/legend.h"
#include "plot/primitives.h"
#include "plot/screen.h"
#include "plot/traces.h"

namespace {

// One below an index, but never below trace 0.
std::int16_t index_before(std::int16_t index)
{
    return index > 0 ? static_cast<std::int16_t>(index - 1) : std::int16_t{0};
}

// The trace of the leading plot that a command moves to from its shown one.
std::int16_t leading_target(const plot* leading, std::int16_t command)
{
    const std::int16_t current = plt_first_shown(leading);
    std::int16_t target = current;
    switch (command) {
    case SELECT_NEXT:
        // No wrap at the end: on the last trace, next keeps it.
        if (current + 1 != leading->trace_count)
            target = static_cast<std::int16_t>(current + 1);
        break;
    case SELECT_PREV:
        target = leading->prev_index;
        break;
    case SELECT_FIRST:
        target = 0;
        break;
    case SELECT_LAST:
        target = static_cast<std::int16_t>(leading->trace_count - 1);
        break;
    default:
        break;
    }
    return target;
}

// The leading plot decides the SV: it moves from its shown trace to the
// target and hands back the target's name.
void select_leading(plot* leading, std::int16_t target, sv_follow_name* chosen)
{
    std::int16_t sv = 0;
    plt_show_only(leading, plt_first_shown(leading), target, &sv);
    // A target outside the table shows nothing, and the others follow SV 0.
    trace_header none{};
    none.sv = sv;
    plt_follow_name(leading, target >= 0 && target < leading->trace_count ? leading->traces[target] : none, chosen);
    leading->prev_index = index_before(target);
}

// A later plot follows by name: only the first trace with the chosen name
// is shown. Without one, nothing is shown and prev_index stays as it was.
void select_following(plot* following, const sv_follow_name& chosen)
{
    bool found = false;
    for (std::int16_t i = 0; i < following->trace_count; ++i) {
        trace_header& trace = following->traces[i];
        sv_follow_name name;
        plt_follow_name(following, trace, &name);
        if (!found && std::strcmp(name.text, chosen.text) == 0) {
            trace.shown = 1;
            following->prev_index = index_before(i);
            found = true;
        } else {
            trace.shown = 0;
        }
    }
}

void show_every_trace(plot* shown_plot)
{
    shown_plot->prev_index = plt_first_shown(shown_plot);
    for (std::int16_t i = 0; i < shown_plot->trace_count; ++i)
        shown_plot->traces[i].shown = 1;
}

// Whether each panel can be drawn again on its own: everything the screen
// shows in and around a panel is then the panel's own drawing, inside what
// plt_clear_panel clears. A flag far outside its panel (a point beyond the
// distance range) and panels under 3 rows high (ten plots or more, whose
// labels and bands run into each other) draw beyond that.
bool panels_redraw_alone(plot_list list, std::int16_t plot_count)
{
    for (std::int16_t i = 0; i < plot_count; ++i) {
        const plot* drawn = list[i];
        if (!(double(drawn->screen_box.y_max) - drawn->screen_box.y_min >= 3.0) ||
            !plt_flags_inside_panel(drawn))
            return false;
    }
    return true;
}

// Shows every trace of every plot, or the leading plot's target trace and
// the same SV in the others, and redraws the panels.
void select_and_redraw(plot_list list, bool every_trace, std::int16_t target, const plot_view& view)
{
    const std::int16_t plot_count = plot_list_count(list);
    // Taken from the screen as it stands, before the selection changes it. A
    // fitted view takes its distances from the shown SVs, so their labels
    // and the panels' left edge change with the selection.
    const bool panels_alone = view.fit == 0 && panels_redraw_alone(list, plot_count);
    sv_follow_name chosen{};
    for (std::int16_t i = 0; i < plot_count; ++i) {
        plot* selected = list[i];
        if (every_trace)
            show_every_trace(selected);
        else if (i == 0)
            select_leading(selected, target, &chosen);
        else
            select_following(selected, chosen);
        // The panel is drawn again, whether or not its selection changed:
        // the major ticks and the labels that the clear cuts into are
        // written again over themselves.
        if (panels_alone) {
            plt_clear_panel(selected);
            plt_draw_frame(selected);
            plt_draw_major_ticks(selected);
            plt_draw_sv_legend(selected, view);
            plt_draw_traces(selected, view);
        }
    }
    if (!panels_alone)
        plt_draw_screen(list, view);
    plt_draw_flags(list);
}

}  // namespace

void plt_select(plot_list list, std::int16_t command, const plot_view& view)
{
    if (plot_list_count(list) == 0)
        return;
    if (command == SELECT_ALL)
        select_and_redraw(list, true, 0, view);
    else
        select_and_redraw(list, false, leading_target(list[0], command), view);
}

void plt_select_trace(plot_list list, std::int16_t target, const plot_view& view)
{
    if (plot_list_count(list) == 0 || target < 0 || target >= list[0]->trace_count)
        return;
    select_and_redraw(list, false, target, view);
}

std::int16_t plt_first_shown(const plot* shown_plot)
{
    for (std::int16_t i = 0; i < shown_plot->trace_count; ++i)
        if (shown_plot->traces[i].shown != 0)
            return i;
    return shown_plot->trace_count;
}

void plt_follow_name(const plot* owner, const trace_header& trace, sv_follow_name* name)
{
    // A COMPACT file's SV n is the GPS satellite Gnn, so that it steps
    // together with a file of the same station that names its SVs; made from
    // the whole number, two COMPACT files step together exactly as before.
    if (owner->named_svs != 0)
        std::snprintf(name->text, sizeof name->text, "%s", trace.name);
    else
        std::snprintf(name->text, sizeof name->text, "G%02d", trace.sv);
}

void plt_show_only(plot* selected, std::int16_t from, std::int16_t target, std::int16_t* chosen)
{
    for (std::int16_t i = from < 0 ? std::int16_t{0} : from; i < selected->trace_count; ++i)
        selected->traces[i].shown = 0;
    // A target outside the trace table would be a caller's slip; it shows nothing
    // rather than writing past the table.
    if (target < 0 || target >= selected->trace_count)
        return;
    selected->traces[target].shown = 1;
    *chosen = selected->traces[target].sv;
}
