#include "driver/help_text.h"

#include <cstdio>

#include "plot/screen.h"

namespace {

// One line per option and per key, so that a reader of the terminal finds
// everything in one screen; the same words as the manual page.
constexpr const char* usage_text =
    "Usage: drovik [options] file ...\n"
    "Shows satellite time-series files in the COMPACT, COMPACT2 and COMPACT3\n"
    "layouts (gzipped too), one panel per file, one SV at a time. Options are\n"
    "read in any case, anywhere among the files.\n"
    "\n"
    "Options:\n"
    "  -S n        average every n consecutive values of a trace into one point\n"
    "  -D n        take only every n-th epoch\n"
    "  -GAP n      break a trace's line between points more than n epochs apart\n"
    "  -MONO       draw without colours\n"
    "  -NOSQUARE   no point squares on the traces\n"
    "  -NOMARK     start with the flag labels off\n"
    "  -YTOGETHER  give all panels one common distance range\n"
    "  -TIME       time axes in GPS clock time, for files that give their times\n"
    "  -XTOGETHER  one time span for the panels of files that give their times\n"
    "  -ALL        start with every SV shown in every panel\n"
    "  -PRINT      print the screen at start to drovik-NNN.png\n"
    "  -DUMP       write the screen to drovik.ps at start\n"
    "  -QUIT       end after the start-up actions, without waiting for keys\n"
    "  -RMPS       delete drovik.ps at once, so this run's pages start a new file\n"
    "  -BIG        read COMPACT traces of any length, with 32-bit counts\n"
    "  -FLAGLIST   list every flag after loading: file, SV, epoch, flag, -TIME time\n"
    "  -HELP       print this text and end\n"
    "  -VERSION    print the version and end\n"
    "\n"
    "Keys, in the window or on standard input (a pipe, a file, or off-screen):\n"
    "  N, Up, Right   next SV of the first panel; the others follow by SV name\n"
    "  P, Left, Down  previous SV\n"
    "  F              first SV\n"
    "  L              last SV\n"
    "  A              all SVs in every panel\n"
    "  M              flag labels on or off\n"
    "  D              write the screen as a page of drovik.ps\n"
    "  Q              quit (so does the end of the keys on standard input)\n"
    "\n"
    "Files written in the current directory:\n"
    "  drovik.ps       PostScript pages, one more with every dump\n"
    "  drovik-NNN.png  one picture per print, under the first free number\n"
    "\n"
    "Exit status:\n"
    "  0    normal end\n"
    "  1    the graphics device did not open, or the display was lost\n"
    "  255  no file loaded, or out of memory\n";

}  // namespace

void print_version_line()
{
    std::printf("Version date: %s\n", version_date);
}

bool print_help_or_version(const start_actions& actions)
{
    if (actions.help) {
        std::fputs(usage_text, stdout);
    } else if (actions.version) {
        std::printf("drovik %s\n", DROVIK_VERSION);
        print_version_line();
    }
    return actions.help || actions.version;
}
