#include "driver/run.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/command_line.h"
#include "driver/common_range.h"
#include "driver/file_pass.h"
#include "driver/flag_list.h"
#include "driver/help_text.h"
#include "driver/key_loop.h"
#include "driver/zoom.h"
#include "io/options.h"
#include "io/plot_list.h"
#include "driver/select.h"
#include "hardcopy/postscript.h"
#include "hardcopy/vector_dump.h"
#include "platform/graphics.h"
#include "platform/output_file.h"
#include "platform/print_screen.h"
#include "platform/window.h"
#include "plot/flags.h"
#include "plot/screen.h"

int drovik_run(int argc, char** argv)
{
    // The plots live as long as the program: they are released only by its end,
    // and stay reachable until then.
    static plot_list list = nullptr;
    plot_list_create(&list);

    std::vector<bool> consumed;
    const start_actions actions = read_options(argc, argv, consumed);
    if (print_help_or_version(actions))
        return 0;

    const int loaded = load_files(argc, argv, consumed, &list);
    if (loaded == 0) {
        std::printf("No files to plot\n");
        print_version_line();
        return -1 & 0xff;
    }
    if (actions.flag_list)
        print_flag_list(list);

    if (clock_time == 1)
        plt_clock_axes(list);
    if (x_together == 1)
        plt_common_x_range(list);
    if (y_together == 1)
        plt_common_y_range(list);

    plot_view view = whole_view;
    if (actions.span)
        view = zoom_start_span(list, view, actions.span_from, actions.span_to);
    if (actions.fit)
        view.fit = 1;
    if (actions.colour_key)
        view.colour_key = 1;

    vector_dump_start();
    // Whatever was printed so far belongs before the screen opens.
    std::fflush(stdout);
    if (screen_columns != screen_width || screen_rows != screen_height)
        graphics_set_size(screen_columns, screen_rows);
    window_follow_size(screen_follows_window == 1);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, ".");
    const int result = graphresult();
    if (result != grOk) {
        std::printf("Error opening graphics driver.\n");
        std::printf("Graphics error: %s\n", grapherrormsg(result));
        std::printf("bgi graphics drivers must be in current directory\n");
        return 1;
    }

    // A run that ends at once with nothing printed or dumped shows its screen
    // to no one (a window shows it only while keys are awaited), so it is not
    // drawn (measured: one 1 MB file, 1.3 ms of 7.5; eight, 2.1 ms of 12).
    const bool screen_seen = !actions.quit || actions.print_screen || actions.dump;
    if (screen_seen) {
        plt_draw_screen(list, view);
        plt_draw_flags(list);
    }

    if (actions.show_all && screen_seen)
        plt_select(list, SELECT_ALL, view);
    if (actions.print_screen)
        print_screen_named(print_prefix);
    if (actions.dump) {
        plt_dump_screen();
        plt_dump_vector_pages(list);
    }

    if (!actions.quit)
        run_key_loop(list, view);

    closegraph();
    print_version_line();
    // -STRICT: a file named on the command line that did not load, or an
    // output that was refused or could not be written, marks the run.
    const bool file_failed = loaded < file_argument_count(argc, argv, consumed) || output_failure_count() > 0;
    return actions.strict && file_failed ? 2 : 0;
}
