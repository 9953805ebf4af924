// The print-screen service: saves the screen as a 640 x 480 PNG picture in the
// 16 display colours, under the first free name among drovik-001.png,
// drovik-002.png, ... in the current directory, so no earlier print is
// overwritten. The caller ignores the outcome; the service says on standard
// error when it could not write the picture.
#pragma once

// Writes the next free drovik-NNN.png; returns 0 on success, -1 on failure.
int print_screen();

// Writes the screen as a PNG picture to the given path; 0 on success, -1 on failure.
int print_screen_to(const char* path);

// The 16 display colours as 0xRRGGBB.
extern const unsigned display_palette[16];
