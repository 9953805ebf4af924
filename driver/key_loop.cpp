#include "driver/key_loop.h"

#include <cstring>

#include "io/options.h"
#include "driver/select.h"
#include "driver/sv_entry.h"
#include "hardcopy/postscript.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "platform/graphics.h"
#include "plot/flags.h"
#include "plot/legend.h"
#include "plot/readout.h"
#include "plot/screen.h"

namespace {

// What the screen shows and the SV being typed; the key loop is their only
// writer, and hands the view to the drawing.
plot_view view = whole_view;
sv_entry typed_sv{};

// Where the window's pointer stands, and the readout the status line shows
// for it ("" while it shows the key list). A window that opens under a still
// pointer is told where the pointer came in; the readout waits until the
// pointer moves from there or a button is pressed, so the first screen and
// its pages keep their status line while the mouse is not used.
bool pointer_in_window = false;
bool pointer_used = false;
pointer_event pointer{};
char readout_shown[status_text_capacity] = "";

// The readout for the pointer: the point nearest it in the panel under it,
// or "" when it stands over no panel that shows a point.
void readout_for_pointer(plot_list list, char* text)
{
    text[0] = '\0';
    if (!pointer_in_window || !pointer_used)
        return;
    const plot* under = plt_panel_at(list, pointer.x, pointer.y);
    if (under == nullptr)
        return;
    const readout_point found = plt_nearest_point(under, pointer.x, pointer.y);
    if (found.in_plot != nullptr)
        plt_readout_text(found, text, status_text_capacity, (getmaxx() - 2) / textwidth("X"));
}

// Brings the status line up to date with the pointer, unless an SV is being
// typed. After a key the readout is written again even when its text stayed
// (the key may have drawn the key list or other traces); a motion writes the
// status line only when its text changes.
void update_readout(plot_list list, bool after_key)
{
    if (typed_sv.open)
        return;
    char text[status_text_capacity];
    readout_for_pointer(list, text);
    const bool changed = std::strcmp(text, readout_shown) != 0;
    if (changed || (after_key && text[0] != '\0'))
        plt_draw_status(list, text[0] != '\0' ? text : nullptr);
    std::strcpy(readout_shown, text);
}

// Letters act alike in either case; only ASCII letters are folded, so keys
// above 127 stay keys without a meaning.
int upper_case(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// Hands a key to the SV entry and does what that asks. False when the key is
// no part of an entry and acts as itself.
bool handle_entry_key(plot_list list, int key)
{
    const bool was_open = typed_sv.open;
    switch (sv_entry_key(&typed_sv, key)) {
    case SV_ENTRY_CHANGED: {
        char status[status_text_capacity];
        sv_entry_status(&typed_sv, status, sizeof status);
        plt_draw_status(list, status);
        return true;
    }
    case SV_ENTRY_CANCELLED:
        plt_draw_status(list, nullptr);
        return true;
    case SV_ENTRY_PICKED: {
        plt_draw_status(list, nullptr);
        // A name the first file lacks leaves the screen as it was.
        const std::int16_t target = sv_entry_find(list[0], typed_sv.typed);
        if (target >= 0)
            plt_select_trace(list, target, view);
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

bool act_on_key(plot_list list, int key)
{
    if (handle_entry_key(list, key))
        return true;
    switch (upper_case(key)) {
    case 'N':
        plt_select(list, SELECT_NEXT, view);
        break;
    case 'P':
        plt_select(list, SELECT_PREV, view);
        break;
    case 'F':
        plt_select(list, SELECT_FIRST, view);
        break;
    case 'L':
        plt_select(list, SELECT_LAST, view);
        break;
    case 'A':
        plt_select(list, SELECT_ALL, view);
        break;
    case 'M':
        show_marks = show_marks == 0 ? 1 : 0;
        plt_draw_screen(list, view);
        plt_draw_flags(list);
        break;
    case 'K':
        view.colour_key = view.colour_key == 0 ? 1 : 0;
        plt_redraw_legends(list, view);
        break;
    case 'D':
        plt_dump_screen();
        break;
    case 'Q':
        return false;
    default:
        break;
    }
    return true;
}

bool act_on_extended_key(plot_list list, int scan_code)
{
    if (typed_sv.open) {
        typed_sv = sv_entry{};
        plt_draw_status(list, nullptr);
    }
    switch (scan_code) {
    case KEY_UP:
    case KEY_RIGHT:
        plt_select(list, SELECT_NEXT, view);
        break;
    case KEY_LEFT:
    case KEY_DOWN:
        plt_select(list, SELECT_PREV, view);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace

bool handle_key(plot_list list, int key)
{
    const bool go_on = act_on_key(list, key);
    update_readout(list, true);
    return go_on;
}

bool handle_extended_key(plot_list list, int scan_code)
{
    const bool go_on = act_on_extended_key(list, scan_code);
    update_readout(list, true);
    return go_on;
}

void handle_pointer(plot_list list, const pointer_event& event)
{
    const bool came_in = !pointer_in_window;
    pointer_in_window = event.action != POINTER_LEFT;
    if (!pointer_in_window || (came_in && event.action == POINTER_MOVE))
        pointer_used = false;
    else if (event.action != POINTER_MOVE || event.x != pointer.x || event.y != pointer.y)
        pointer_used = true;
    pointer = event;
    update_readout(list, false);
}

void run_key_loop(plot_list list, const plot_view& start)
{
    view = start;
    // read_key sleeps until a key comes, so the loop needs no key test of its
    // own and an idle viewer uses no CPU.
    for (;;) {
        // The screen as the last key left it, shown while waiting for the next.
        window_present();
        const input_event input = read_input();
        if (input.is_pointer) {
            handle_pointer(list, input.pointer);
            continue;
        }
        const int key = input.key;
        // The scan code is read whatever it is: it belongs to the 0 and is
        // never a key of its own (Page Down's 0x51 is no Q).
        const bool go_on = key == 0 ? handle_extended_key(list, read_key()) : handle_key(list, key);
        if (!go_on)
            return;
    }
}
