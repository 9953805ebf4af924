// The option pass: reads every option wherever it stands among the file names,
// sets the option settings, prints their messages, and notes the arguments
// that are values of -S, -D, -GAP, -SCREEN, -PS and -PNG so the file pass does
// not take them as files. -RMPS removes the PostScript file once every option
// is read (so that a -PS after it names the file), before any file loads.
#pragma once

#include <vector>

// The actions carried out at start, in the fixed order -ALL, -PRINT, -DUMP;
// -QUIT then skips the key loop. -HELP and -VERSION replace the whole run, and
// -FLAGLIST lists the flags once every file has loaded.
struct start_actions {
    bool show_all;      // -ALL
    bool print_screen;  // -PRINT
    bool dump;          // -DUMP
    bool quit;          // -QUIT
    bool help;          // -HELP or --help
    bool version;       // -VERSION or --version
    bool flag_list;     // -FLAGLIST
    bool strict;        // -STRICT: exit status 2 when a named file could not be opened or was refused
    bool colour_key;    // -KEY: the legends start with each SV label in its trace's colour
    bool fit;           // -FIT: start with the distance ranges fitted to the points in view
    bool span;          // -T from to: start with that span of epochs
    const char* span_from;  // -T's first value, null when it was missing
    const char* span_to;    // -T's second value, null when it was missing
};

// Runs the option pass over argv[1] .. argv[argc - 1], upper-casing options in
// place. consumed[i] becomes true for every argument taken as an option's value.
start_actions read_options(int argc, char** argv, std::vector<bool>& consumed);

