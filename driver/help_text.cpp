/*
 * Holds the usage text as one compile-time string and prints it, or the version, to standard
 * output. drovik_run asks print_help_or_version right after read_options and, on true, returns 0
 * before a file is loaded or the screen is opened. The version date line has its own function
 * because drovik_run also prints it when no file loaded and after the key loop has ended. Nothing
 * ties the usage text to the code that reads options or acts on keys, so a change such as a new
 * case in act_on_key has to be written into the text by hand.
 */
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
    "  -BIG        read COMPACT traces of any length, with 32-bit counts\n"
    "  -FLAGLIST   list every flag after loading: file, SV, epoch, flag, -TIME time\n"
    "  -TIME       time axes in GPS clock time, for files that give their times\n"
    "  -XTOGETHER  one time span for the panels of files that give their times\n"
    "  -T from to  start with that span: epochs, or hh:mm[:ss] times with -TIME\n"
    "  -YTOGETHER  give all panels one common distance range\n"
    "  -FIT        start with the distance ranges fitted to the points in view\n"
    "  -MONO       draw without colours\n"
    "  -NOSQUARE   no point squares on the traces\n"
    "  -NOMARK     start with the flag labels off\n"
    "  -KEY        start with the colour key on, as the key K does\n"
    "  -SCREEN WxH draw on a screen of W x H pixels (320x240 to 4096x4096)\n"
    "  -SCREEN WINDOW  let the screen take the window's size at every resize\n"
    "  -ALL        start with every SV shown in every panel\n"
    "  -PRINT      print the screen at start, as the key W does\n"
    "  -DUMP       write the screen at start, as the key D does\n"
    "  -QUIT       end after the start-up actions, without waiting for keys\n"
    "  -PS file    write the PostScript pages to file instead of drovik.ps\n"
    "  -RMPS       delete the PostScript file, so this run's pages start a new file\n"
    "  -PNG prefix name the prints prefix-NNN.png instead of drovik-NNN.png\n"
    "  -PDF file   also write every dump as a vector page of file, one PDF a run\n"
    "  -SVG prefix also write every dump as the vector picture prefix-NNN.svg\n"
    "  -STRICT     end with status 2 when a named file could not be opened or was\n"
    "              refused, or an output could not be written\n"
    "  -HELP       print this text and end\n"
    "  -VERSION    print the version and end\n"
    "\n"
    "Keys, in the window or on standard input (a pipe, a file, or off-screen):\n"
    "  N, Up, Right   next SV of the first panel; the others follow by SV name\n"
    "  P, Left, Down  previous SV\n"
    "  F              first SV\n"
    "  L              last SV\n"
    "  A              all SVs in every panel\n"
    "  22 Enter       SV 22 in the first panel, the others follow (1-9 begin it)\n"
    "  G05 Enter      SV G05 by name (G R E C J S I, then digits)\n"
    "                 Esc, or Backspace on an empty entry, cancels\n"
    "  + =            half the span of time, about its middle (every panel alike)\n"
    "  -              twice the span, at most all the data\n"
    "  < ,  > .       back, or on, by half a span\n"
    "  0              all the data again\n"
    "  Y              distance ranges of the points in view, or of the whole files\n"
    "  mouse          drag across a panel: that span; wheel: zoom about the pointer;\n"
    "                 double click or right button: all the data\n"
    "  M              flag labels on or off\n"
    "  K              colour key: SV labels of the legends in their traces' colours\n"
    "  D              write the screen as a page of drovik.ps (and -PDF, -SVG)\n"
    "  W              write a PNG picture of the screen at its size\n"
    "  Q              quit (so does the end of the keys on standard input)\n"
    "In the window, the pointer over a panel shows the nearest point in the status\n"
    "line: file, SV, epoch, value, flags.\n"
    "\n"
    "Files written in the current directory, unless -PS or -PNG name others:\n"
    "  drovik.ps       PostScript pages, one more with every dump\n"
    "  drovik-NNN.png  one picture per print, under the first free number\n"
    "  file of -PDF    this run's dumps as a PDF, one page each, replaced\n"
    "  prefix-NNN.svg  with -SVG, one picture per dump, under the first free number\n"
    "\n"
    "Exit status:\n"
    "  0    normal end\n"
    "  1    the graphics device did not open, or the display was lost\n"
    "  2    with -STRICT: a named file could not be opened or was refused, or an\n"
    "       output could not be written\n"
    "  255  no file loaded, or out of memory\n";

}  // namespace

// Writes through the same buffered stdout as the other messages, so it comes out after whatever
// was printed before it. drovik_run calls it after closegraph on a normal end.
void print_version_line()
{
    // The date goes through %s, so version_date must stay a null-terminated string.
    std::printf("Version date: %s\n", version_date);
}

// Looks only at the two flags in actions and prints at most one of the two texts. With neither
// flag set it prints nothing and returns false, and drovik_run goes on to load the files.
bool print_help_or_version(const start_actions& actions)
{
    // Help is tested first, so with both -HELP and -VERSION given only the usage text appears,
    // without the version or its date.
    if (actions.help) {
        // fputs copies the text as it stands: a percent sign added to it needs no doubling, and no
        // newline is appended, so the last literal has to end with its own.
        std::fputs(usage_text, stdout);
    } else if (actions.version) {
        std::printf("drovik %s\n", DROVIK_VERSION);
        // -VERSION thus gives two lines, the version and then the date, the latter worded just as
        // at the end of a run.
        print_version_line();
    }
    // The result comes from the flags, not from the printing: a failed write to standard output
    // still returns true, and the program still ends with status 0.
    return actions.help || actions.version;
}
