#include "driver/key_loop.h"

#include "driver/select.h"
#include "hardcopy/postscript.h"
#include "io/options.h"
#include "platform/keyboard.h"
#include "platform/print_screen.h"
#include "platform/window.h"
#include "plot/flags.h"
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

}  // namespace

key_loop_state key_loop_start(const plot_view& view)
{
    key_loop_state state{};
    state.view = view;
    state.drag.panel = -1;
    return state;
}

bool handle_key(plot_list list, int key, key_loop_state* state)
{
    key_loop_state fresh = key_loop_start(whole_view);
    if (state == nullptr)
        state = &fresh;
    // A key during a drag acts on the screen without the frame, which the
    // next motion draws again.
    plt_hide_drag_frame(&state->drag.frame);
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
    case 'D':
        plt_dump_screen();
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

bool handle_extended_key(plot_list list, int scan_code, key_loop_state* state)
{
    const plot_view view = state != nullptr ? state->view : whole_view;
    if (state != nullptr)
        plt_hide_drag_frame(&state->drag.frame);
    switch (scan_code) {
    case KEY_UP:
    case KEY_RIGHT:
        plt_select(list, SELECT_NEXT, view);
        break;
    case KEY_LEFT:
    case KEY_DOWN:
        plt_select(list, SELECT_PREV, view);
        break;
    case KEY_SCREEN_RESIZED:
        // The window gave the screen a new size: every panel is laid out afresh.
        if (window_take_resize())
            redraw(list, view);
        break;
    default:
        break;
    }
    return true;
}

void handle_pointer(plot_list list, const pointer_event& event, key_loop_state* state)
{
    if (zoom_pointer_event(list, event, &state->drag, &state->view))
        redraw(list, state->view);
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
