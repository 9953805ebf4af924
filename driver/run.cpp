#include "driver/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/command_line.h"
#include "driver/common_range.h"
#include "driver/flag_list.h"
#include "driver/help_text.h"
#include "driver/key_loop.h"
#include "driver/options.h"
#include "driver/plot_list.h"
#include "driver/select.h"
#include "hardcopy/postscript.h"
#include "io/load_plot.h"
#include "platform/graphics.h"
#include "platform/print_screen.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

void print_version_line()
{
    std::printf("Version date: %s\n", version_date);
}

// Opens a file argument for reading. A directory opens on Linux but cannot be
// read as a file, so it counts as a file that cannot be opened.
std::FILE* open_data_file(const char* name)
{
    std::FILE* stream = std::fopen(name, "r");
    if (stream == nullptr)
        return nullptr;
    struct stat status {};
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

// The file pass: loads every file argument in order; returns how many loaded.
int load_files(int argc, char** argv, const std::vector<bool>& consumed, plot_list* list)
{
    int loaded_count = 0;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (consumed[i] || name[0] == '-')
            continue;
        std::FILE* stream = open_data_file(name);
        if (stream == nullptr) {
            std::fprintf(stderr, "Could not open file '%s'\n", name);
            continue;
        }
        std::printf("Will now load file %s\n", name);
        plot* loaded = plot_create();
        if (loaded == nullptr) {
            std::fputs("Memory allocation error, can not continue\n", stderr);
            std::exit(-1);
        }
        const int result = io_load_plot(name, stream, loaded);
        std::fclose(stream);
        if (result == -1) {
            plot_discard(loaded);
        } else {
            plot_list_append(list, loaded);
            ++loaded_count;
        }
    }
    return loaded_count;
}

}  // namespace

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

    if (load_files(argc, argv, consumed, &list) == 0) {
        std::printf("No files to plot\n");
        print_version_line();
        return -1 & 0xff;
    }
    if (actions.flag_list)
        print_flag_list(list);

    if (y_together == 1)
        plt_common_y_range(list);

    // Whatever was printed so far belongs before the screen opens.
    std::fflush(stdout);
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

    plt_draw_screen(list);
    plt_draw_flags(list);

    if (actions.show_all)
        plt_select(list, SELECT_ALL);
    if (actions.print_screen)
        print_screen();
    if (actions.dump)
        plt_dump_screen();

    if (!actions.quit)
        run_key_loop(list);

    closegraph();
    print_version_line();
    return 0;
}
