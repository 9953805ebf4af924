// The PostScript hard copy: writes the screen, pixel by pixel, as one page of
// one grey-scale image into "drovik.ps" in the current directory. The first
// dump into a missing file writes the header and the definitions the pages
// rely on; every later dump, in this run or a later one, appends one page.
#pragma once

constexpr const char* dump_file_name = "drovik.ps";

// Writes or extends drovik.ps with the current screen; the screen is unchanged.
// Prints "Could not open drovik.ps in plt_dump_screen" on standard error when
// the file cannot be opened.
void plt_dump_screen();
