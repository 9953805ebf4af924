#include "driver/key_loop.h"

#include "driver/select.h"
#include "hardcopy/postscript.h"
#include "hardcopy/vector_dump.h"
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

}  // namespace

bool handle_key(plot_list list, int key)
{
    switch (upper_case(key)) {
    case 'N':
        plt_select(list, SELECT_NEXT);
        break;
    case 'P':
        plt_select(list, SELECT_PREV);
        break;
    case 'F':
        plt_select(list, SELECT_FIRST);
        break;
    case 'L':
        plt_select(list, SELECT_LAST);
        break;
    case 'A':
        plt_select(list, SELECT_ALL);
        break;
    case 'M':
        show_marks = show_marks == 0 ? 1 : 0;
        plt_draw_screen(list);
        plt_draw_flags(list);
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

bool handle_extended_key(plot_list list, int scan_code)
{
    switch (scan_code) {
    case KEY_UP:
    case KEY_RIGHT:
        plt_select(list, SELECT_NEXT);
        break;
    case KEY_LEFT:
    case KEY_DOWN:
        plt_select(list, SELECT_PREV);
        break;
    case KEY_SCREEN_RESIZED:
        // The window gave the screen a new size: every panel is laid out afresh.
        if (window_take_resize()) {
            plt_draw_screen(list);
            plt_draw_flags(list);
        }
        break;
    default:
        break;
    }
    return true;
}

void run_key_loop(plot_list list)
{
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
