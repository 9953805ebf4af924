#include "driver/key_loop.h"

#include "io/options.h"
#include "driver/select.h"
#include "driver/sv_entry.h"
#include "hardcopy/postscript.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

// What the screen shows and the SV being typed; the key loop is their only
// writer, and hands the view to the drawing.
plot_view view = whole_view;
sv_entry typed_sv{};

// Hands a key to the SV entry and does what that asks. False when the key is
// no part of an entry and acts as itself.
bool handle_entry_key(plot_list list, int key)
{
    const bool was_open = typed_sv.open;
    switch (sv_entry_key(&typed_sv, key)) {
    case SV_ENTRY_CHANGED: {
        char status[96];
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

// Letters act alike in either case; only ASCII letters are folded, so keys
// above 127 stay keys without a meaning.
int upper_case(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

}  // namespace

bool handle_key(plot_list list, int key)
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
        plt_draw_screen(list, view);
        plt_draw_flags(list);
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

bool handle_extended_key(plot_list list, int scan_code)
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

void run_key_loop(plot_list list, const plot_view& start)
{
    view = start;
    // read_key sleeps until a key comes, so the loop needs no key test of its
    // own and an idle viewer uses no CPU.
    for (;;) {
        // The screen as the last key left it, shown while waiting for the next.
        window_present();
        const int key = read_key();
        // The scan code is read whatever it is: it belongs to the 0 and is
        // never a key of its own (Page Down's 0x51 is no Q).
        const bool go_on = key == 0 ? handle_extended_key(list, read_key()) : handle_key(list, key);
        if (!go_on)
            return;
    }
}
