// The vector pages of a dump: with -PDF FILE every dump (D, -DUMP) is also a
// page of FILE, one PDF a run that holds every page of the run so far, and
// with -SVG PREFIX every dump is also PREFIX-001.svg, PREFIX-002.svg, ... at
// the first free numbers. Both are drawn from the records the graphics device
// keeps (platform/page_record.h) once vector_dump_start has started them.
//
// Both follow the rules of every named output (platform/output_file.h): FILE
// is only ever a regular file, never followed through a link, and each dump
// replaces it whole (the document is written beside it and takes its name
// once complete), so a reader or another run sees the document before the
// dump or after it, never part of one, and a document that cannot be written
// whole leaves FILE as it was. An SVG is created under a number no file has,
// and taken back when it cannot be written whole.
//
//   vector_dump_start()          before the first screen, when -PDF or -SVG was given
//   plt_dump_vector_pages(list)  with every dump
#pragma once

#include "io/plot_list.h"

// Starts the run's PDF with no page, and the device's records when -PDF or
// -SVG was given.
void vector_dump_start();

// Writes the screen as a page of the -PDF file and as the next -SVG picture;
// the title is the plots' file names. Prints "Could not open NAME in
// plt_dump_screen" on standard error when a file cannot be created or is no
// regular file, and "Could not write NAME in plt_dump_screen" when it could
// not be written whole (with the reason when cairo failed).
void plt_dump_vector_pages(plot_list list);
