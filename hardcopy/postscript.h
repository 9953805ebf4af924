// The PostScript hard copy: writes the screen, pixel by pixel, as one page of
// one grey-scale image into the file -PS names ("drovik.ps" in the current
// directory unless told otherwise: ps_file_name, io/options.h). The first
// dump into a missing file writes the header and the definitions the pages
// rely on; every later dump, in this run or a later one, appends one page.
//
// A page holds the array Lines, one hexadecimal string per screen row from
// the top, and an image of getmaxx()+1 by getmaxy()+1 samples that fetches
// one row per call. Samples are the framebuffer's colour numbers at 4 bits,
// or with mono 1 bit (0 for colour 0, 1 otherwise), packed from the high
// bits down, leftmost pixel first, each row padded to a whole byte. The
// first page also sets a transfer that inverts every grey, so the black
// screen prints white; its translate, scale and rotate stay in force for the
// pages appended after it, each of which first paints its sheet white. The
// picture fills a box of the 640 x 480 screen's shape; a screen of another
// shape (-SCREEN) is shrunk along one side within it, centred, by the image's
// matrix. Lines end in a plain line feed.
//
// The file is only ever a regular file, never followed through a link. A
// dump holds a lock on it from finding it empty or not until its page is in,
// so runs in one directory each add whole pages, and a page that cannot be
// written whole is taken back (platform/output_file.h).
//
//   plt_dump_screen()               the file: create or extend a regular file
//   ps_remove_dump_file()           -RMPS: delete the file, or a link of that name
//   ps_page_text(new_file)          the text of one dump
//   ps_format_row(pixels, width, ...) the text of one row
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The file's name without -PS.
constexpr const char* dump_file_name = "drovik.ps";

// Writes or extends the PostScript file with the current screen; the screen is
// unchanged. Prints "Could not open drovik.ps in plt_dump_screen" (with the
// file's name) on standard error when the file cannot be opened or is no
// regular file (a link, a FIFO, a device, a directory), and "Could not write
// drovik.ps in plt_dump_screen" when the writing failed (a full disk).
void plt_dump_screen();

// Deletes the PostScript file when it is a regular file or a symbolic link (the link
// itself); anything else of that name, or none, is left alone.
void ps_remove_dump_file();

// Writes the text of one screen row, "<" hex digits ">\n", for its first
// width pixels (colour numbers, as the framebuffer holds them) at depth 4 or
// 1 into text (room for 2 * ceil(width * depth / 8) + 3 characters); gives
// the length written.
std::size_t ps_format_row(const std::uint8_t* pixels, int width, int depth, char* text);

// The text of one dump of the current screen: with new_file the header and
// the definitions first, and the inverting transfer after the rows; without,
// a white fill of the sheet in the transfer's place.
std::string ps_page_text(bool new_file);
