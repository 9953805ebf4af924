#include "plot/readout.h"

#include <cstdio>
#include <cstring>

#include "io/gps_time.h"
#include "plot/epoch_search.h"
#include "plot/primitives.h"

namespace {

// Screen positions of world points under a panel's map, as the traces are drawn.
struct panel_map {
    box_map map;
    box world;
    float x, y;  // the pointer

    // The squared distance in pixels from the pointer to a point, or a
    // negative value when the panel does not show the point.
    double distance(float wx, float wy) const
    {
        // Written as the test for inside, so that a NaN value counts as outside.
        if (!(wy >= world.y_min && wy <= world.y_max))
            return -1.0;
        const double dx = double(map.x_from_x) * wx + map.x_offset - x;
        const double dy = double(map.y_from_y) * wy + map.y_offset - y;
        return dx * dx + dy * dy;
    }

    double column_distance(float wx) const
    {
        const double dx = double(map.x_from_x) * wx + map.x_offset - x;
        return dx * dx;
    }
};

// Walks one trace out from the pointer's epoch in both directions, while a
// point's column alone leaves it a chance to be nearer than *best.
void search_trace(const panel_map& panel, const trace_header& trace, std::int16_t index, double* best,
                  readout_point* found)
{
    const float* first = trace.x;
    // The points the panel shows in time.
    int from = 0, to = 0;
    plt_epochs_in_span(first, trace.point_count, panel.world.x_min, panel.world.x_max, &from, &to);
    const float* low = first + from;
    const float* high = first + to;
    const float pointer_epoch = float((double(panel.x) - panel.map.x_offset) / panel.map.x_from_x);
    const float* middle = low + plt_first_epoch_from(low, int(high - low), pointer_epoch);
    const auto consider = [&](const float* at) {
        const int i = static_cast<int>(at - first);
        const double d = panel.distance(trace.x[i], trace.y[i]);
        if (d >= 0.0 && (*best < 0.0 || d < *best)) {
            *best = d;
            *found = readout_point{nullptr, index, i};
        }
    };
    for (const float* at = middle; at < high; ++at) {
        if (*best >= 0.0 && panel.column_distance(*at) >= *best)
            break;
        consider(at);
    }
    for (const float* at = middle; at > low;) {
        --at;
        if (*best >= 0.0 && panel.column_distance(*at) >= *best)
            break;
        consider(at);
    }
}

// The SV as the legend names it.
void sv_label(const plot* p, const trace_header& trace, char* label, int capacity)
{
    if (p->named_svs == 1 && trace.name[0] != '\0')
        std::snprintf(label, capacity, "%.4s", trace.name);
    else
        std::snprintf(label, capacity, "SV%2.2d", trace.sv);
}

}  // namespace

const plot* plt_panel_at(plot_list list, int x, int y)
{
    const std::int16_t n = plot_list_count(list);
    for (int i = 0; i < n; ++i) {
        const box& s = list[i]->screen_box;
        if (x >= s.x_min && x <= s.x_max && y >= s.y_min && y <= s.y_max)
            return list[i];
    }
    return nullptr;
}

readout_point plt_nearest_point(const plot* searched, int x, int y)
{
    const panel_map panel{plt_box_map(searched->screen_box, searched->world_box), searched->world_box, float(x),
                          float(y)};
    readout_point found{nullptr, 0, 0};
    if (!(panel.map.x_from_x > 0.0f))  // a panel without width shows no column of time
        return found;
    double best = -1.0;
    for (std::int16_t t = 0; t < searched->trace_count; ++t)
        if (searched->traces[t].shown != 0)
            search_trace(panel, searched->traces[t], t, &best, &found);
    if (best >= 0.0)
        found.in_plot = searched;
    return found;
}

void plt_readout_text(const readout_point& found, char* text, int capacity, int columns)
{
    const plot* p = found.in_plot;
    const trace_header& trace = p->traces[found.trace];
    const axis& distance = p->distance_axis;
    const double value = double(trace.y[found.point]) * distance.units[distance.native_unit].scale /
                         distance.units[distance.display_unit].scale;
    char label[16];
    sv_label(p, trace, label, sizeof label);
    char flags[64] = "";
    int flag_count = 0;
    for (int f = 0; f < trace.flag_count && flag_count < int(sizeof flags) - 1; ++f)
        if (trace.flags[f].point_index == found.point)
            flags[flag_count++] = trace.flags[f].character;
    flags[flag_count] = '\0';
    // A panel labelled in clock time (-TIME) gives the point's time too.
    char clock[gps_text_capacity + 1] = "";
    if (p->time_axis.clock == 1 && io_knows_times(p)) {
        clock[0] = ' ';
        io_clock_text(io_epoch_time(p, trace.x[found.point]), true, clock + 1);
    }
    char rest[200];
    std::snprintf(rest, sizeof rest, "  %s  epoch %.0f%s  %.7g %s%s%s", label, double(trace.x[found.point]), clock,
                  value, distance.units[distance.display_unit].name, flag_count > 0 ? "  flags " : "", flags);
    // The file name gives way to the rest when the line is too short for both.
    const int name_length = static_cast<int>(std::strlen(p->file_name));
    const int room = columns - static_cast<int>(std::strlen(rest));
    if (name_length <= room || room < 4)
        std::snprintf(text, capacity, "%s%s", p->file_name, rest);
    else
        std::snprintf(text, capacity, "...%s%s", p->file_name + name_length - (room - 3), rest);
}
