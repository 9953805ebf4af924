#include <cstdio>
#include <string>

#include "hardcopy/postscript.h"
#include "io/options.h"
#include "platform/output_file.h"

// The file is locked from before it is found empty or not until the page is
// all in, so runs that dump at the same time each add whole pages and only
// the first one into an empty file writes the definitions: a run that loses
// the race to create the file finds it empty and may write them itself.
void plt_dump_screen()
{
    output_file out;
    if (output_open(&out, ps_file_name, OUTPUT_EXTEND, nullptr) != 0) {
        std::fprintf(stderr, "Could not open %s in plt_dump_screen\n", ps_file_name);
        return;
    }
    output_write(&out, ps_page_text(out.size == 0));
    if (output_close(&out) != 0)
        std::fprintf(stderr, "Could not write %s in plt_dump_screen\n", ps_file_name);
}

void ps_remove_dump_file()
{
    output_remove(ps_file_name);
}
