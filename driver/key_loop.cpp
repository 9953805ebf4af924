#include "driver/key_loop.h"

#include <cstring>

#include "driver/select.h"
#include "hardcopy/postscript.h"
#include "hardcopy/vector_dump.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/print_screen.h"
#include "platform/window.h"
#include "plot/flags.h"
#include "plot/legend.h"
#include "plot/readout.h"
#include "plot/screen.h"

namespace {

// Letters act alike in either case; only ASCII letters are folded, so keys
// above 127 stay keys without a meaning.
int upper_case(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

void redraw(plot_list list, const plot_view& view)
{
    plt_draw_screen(list, view);
    plt_draw_flags(list);
}

// The readout for the pointer: the point nearest it in the panel under it,
// or "" when it stands over no panel that shows a point.
void readout_for_pointer(plot_list list, const pointer_readout& readout, char* text)
{
    text[0] = '\0';
    if (!readout.in_window || !readout.used)
        return;
    const plot* under = plt_panel_at(list, readout.at.x, readout.at.y);
    if (under == nullptr)
        return;
    const readout_point found = plt_nearest_point(under, readout.at.x, readout.at.y);
    if (found.in_plot != nullptr)
        plt_readout_text(found, text, status_text_capacity, (getmaxx() - 2) / textwidth("X"));
}

// Brings the status line up to date with the pointer, unless an SV is being
// typed. After a key or a redraw the readout is written again even when its
// text stayed (the key list or other traces may stand there now); a motion
// writes the status line only when its text changes.
void update_readout(plot_list list, key_loop_state* state, bool after_redraw)
{
    if (state->typed_sv.open)
        return;
    pointer_readout& readout = state->readout;
    char text[status_text_capacity];
    readout_for_pointer(list, readout, text);
    const bool changed = std::strcmp(text, readout.shown) != 0;
    if (changed || (after_redraw && text[0] != '\0'))
        plt_draw_status(list, text[0] != '\0' ? text : nullptr);
    std::strcpy(readout.shown, text);
}

// The status line of an SV being typed: what was typed so far.
void show_entry(plot_list list, const sv_entry& typed)
{
    char status[status_text_capacity];
    sv_entry_status(&typed, status, sizeof status);
    plt_draw_status(list, status);
}

// Hands a key to the SV entry and does what that asks. False when the key is
// no part of an entry and acts as itself.
bool handle_entry_key(plot_list list, int key, key_loop_state* state)
{
    sv_entry& typed = state->typed_sv;
    const bool was_open = typed.open;
    switch (sv_entry_key(&typed, key)) {
    case SV_ENTRY_CHANGED:
        show_entry(list, typed);
        return true;
    case SV_ENTRY_CANCELLED:
        plt_draw_status(list, nullptr);
        return true;
    case SV_ENTRY_PICKED: {
        plt_draw_status(list, nullptr);
        // A name the first file lacks leaves the screen as it was.
        const std::int16_t target = sv_entry_find(list[0], typed.typed);
        if (target >= 0)
            plt_select_trace(list, target, state->view);
        return true;
    }
    case SV_ENTRY_NOTHING:
        return true;
    case SV_ENTRY_NOT_TAKEN:
        break;
    }
    // A key of its own ends an entry that was open: the key list comes back.
    if (was_open)
        plt_draw_status(list, nullptr);
    return false;
}

bool act_on_key(plot_list list, int key, key_loop_state* state)
{
    // The entry comes first: inside it 0 is a digit, not the key that shows everything.
    if (handle_entry_key(list, key, state))
        return true;
    plot_view changed = state->view;
    if (zoom_key_view(list, state->view, key, &changed)) {
        state->view = changed;
        redraw(list, state->view);
        return true;
    }
    switch (upper_case(key)) {
    case 'N':
        plt_select(list, SELECT_NEXT, state->view);
        break;
    case 'P':
        plt_select(list, SELECT_PREV, state->view);
        break;
    case 'F':
        plt_select(list, SELECT_FIRST, state->view);
        break;
    case 'L':
        plt_select(list, SELECT_LAST, state->view);
        break;
    case 'A':
        plt_select(list, SELECT_ALL, state->view);
        break;
    case 'M':
        show_marks = show_marks == 0 ? 1 : 0;
        redraw(list, state->view);
        break;
    case 'K':
        state->view.colour_key = state->view.colour_key == 0 ? 1 : 0;
        plt_redraw_legends(list, state->view);
        break;
    case 'D':
        plt_dump_screen();
        plt_dump_vector_pages(list);
        break;
    case 'W':
        print_screen_named(print_prefix);
        break;
    case 'Q':
        return false;
    default:
        break;
    }
    return true;
}

void act_on_extended_key(plot_list list, int scan_code, key_loop_state* state)
{
    if (scan_code == KEY_SCREEN_RESIZED) {
        // The window gave the screen a new size: every panel is laid out
        // afresh, so a drag begun on the old layout ends there. No key was
        // pressed, so an SV being typed stays, and shows.
        if (window_take_resize()) {
            state->drag.panel = -1;
            redraw(list, state->view);
            if (state->typed_sv.open)
                show_entry(list, state->typed_sv);
        }
        return;
    }
    if (state->typed_sv.open) {
        state->typed_sv = sv_entry{};
        plt_draw_status(list, nullptr);
    }
    switch (scan_code) {
    case KEY_UP:
    case KEY_RIGHT:
        plt_select(list, SELECT_NEXT, state->view);
        break;
    case KEY_LEFT:
    case KEY_DOWN:
        plt_select(list, SELECT_PREV, state->view);
        break;
    default:
        break;
    }
}

}  // namespace

key_loop_state key_loop_start(const plot_view& view)
{
    key_loop_state state{};
    state.view = view;
    state.drag.panel = -1;
    return state;
}

// Runs act on the state, or without one on a fresh whole view. A key during a
// drag acts on the screen without the frame, which the next motion draws
// again; the readout then follows the screen the key left.
namespace {

template <typename key_action>
bool act_around_key(plot_list list, key_loop_state* state, key_action act)
{
    key_loop_state fresh = key_loop_start(whole_view);
    if (state == nullptr)
        state = &fresh;
    plt_hide_drag_frame(&state->drag.frame);
    const bool go_on = act(state);
    update_readout(list, state, true);
    return go_on;
}

}  // namespace

bool handle_key(plot_list list, int key, key_loop_state* state)
{
    return act_around_key(list, state, [&](key_loop_state* s) { return act_on_key(list, key, s); });
}

bool handle_extended_key(plot_list list, int scan_code, key_loop_state* state)
{
    return act_around_key(list, state, [&](key_loop_state* s) {
        act_on_extended_key(list, scan_code, s);
        return true;
    });
}

void handle_pointer(plot_list list, const pointer_event& event, key_loop_state* state)
{
    pointer_readout& readout = state->readout;
    const bool came_in = !readout.in_window;
    readout.in_window = event.action != POINTER_LEFT;
    if (!readout.in_window || (came_in && event.action == POINTER_MOVE))
        readout.used = false;
    else if (event.action != POINTER_MOVE || event.x != readout.at.x || event.y != readout.at.y)
        readout.used = true;
    readout.at = event;
    const bool zoomed = zoom_pointer_event(list, event, &state->drag, &state->view);
    if (zoomed) {
        // A wheel or the right button during a drag: the frame's pixels are
        // given back before the redraw, so that none of this screen is
        // later put back over the next one.
        plt_hide_drag_frame(&state->drag.frame);
        redraw(list, state->view);
    }
    update_readout(list, state, zoomed);
}

void run_key_loop(plot_list list, const plot_view& view)
{
    key_loop_state state = key_loop_start(view);
    // read_input sleeps until a key or a pointer event comes, so the loop
    // needs no key test of its own and an idle viewer uses no CPU.
    for (;;) {
        // The screen as the last key left it, shown while waiting for the next.
        window_present();
        const input_event in = read_input();
        if (in.is_pointer) {
            handle_pointer(list, in.pointer, &state);
            continue;
        }
        // The scan code is read whatever it is: it belongs to the 0 and is
        // never a key of its own (Page Down's 0x51 is no Q).
        const bool go_on = in.key == 0 ? handle_extended_key(list, read_key(), &state)
                                       : handle_key(list, in.key, &state);
        if (!go_on)
            return;
    }
}
