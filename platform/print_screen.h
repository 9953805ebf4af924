// The print-screen service: saves the screen as a PNG picture at the screen's
// size in the 16 display colours, under the first free name among
// drovik-001.png, drovik-002.png, ... in the current directory (or another
// prefix's), so no earlier print is overwritten; it is written whole or not
// at all (platform/output_file.h). The caller ignores the outcome; the
// service says on standard error when it could not write the picture.
#pragma once

// Writes the next free drovik-NNN.png; returns 0 on success, -1 on failure.
int print_screen();

// Writes the next free PREFIX-NNN.png; returns 0 on success, -1 on failure.
int print_screen_named(const char* prefix);

// Writes the screen as a PNG picture to the given path; 0 on success, -1 on failure.
int print_screen_to(const char* path);

// The 16 display colours as 0xRRGGBB.
extern const unsigned display_palette[16];
