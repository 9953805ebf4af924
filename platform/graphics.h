// The graphics device: one screen of 16 colours, 640 x 480 unless told
// otherwise (-SCREEN, or the window it follows), held in memory as a
// framebuffer of colour numbers. Every drawing operation writes into the
// framebuffer and clips to the screen, so no coordinate reaches memory outside
// it. Whether the framebuffer is also shown in a window is the window's
// business (platform/window.h), which the start of graphics opens; drawing
// works the same either way, also before initgraph, which is how the tests draw.
#pragma once

#include <cstdint>

// The screen's size until graphics_set_size changes it.
constexpr int screen_width = 640;
constexpr int screen_height = 480;
// The sizes a screen may have, in pixels.
constexpr int screen_min_width = 320;
constexpr int screen_min_height = 240;
constexpr int screen_max_side = 4096;

// Driver number that asks initgraph to detect the display.
constexpr int DETECT = 0;
// Fill pattern of a solid fill.
constexpr int SOLID_FILL = 1;
// graphresult codes.
constexpr int grOk = 0;
constexpr int grNotDetected = -2;

/* Device start and end (platform/graphics_start.cpp) */
// Opens the display: a window when SDL reaches one, off-screen otherwise.
// driver is DETECT; mode receives the mode number; path names the folder of
// device driver files, which this device does not need. A good start
// clears the screen and sets the colours, position and fill back to their
// start values, as graphics_reset does.
void initgraph(int* driver, int* mode, const char* path);
// 0 after a good start, else an error code.
int graphresult();
// The text of an error code; for a failed start, SDL's reason.
const char* grapherrormsg(int code);
// Closes the window or the off-screen device and restores the terminal.
void closegraph();

/* Screen size */
int getmaxx();  // the last column: 639 on the 640 x 480 screen
int getmaxy();  // the last row: 479 on the 640 x 480 screen
// Makes the screen columns x rows pixels (held within the sizes above) and
// clears it to colour 0; colours, position and fill stay.
void graphics_set_size(int columns, int rows);

/* Colours */
void setcolor(int colour);    // colour of lines and text, 0 to 15
int getcolor();
// The background colour; kept nowhere, since the screen is cleared by filling
// it, and clearing is all the background is for.
void setbkcolor(int colour);

/* Lines by current position */
void moveto(int x, int y);
// Solid one-pixel line from the current position to (x, y), both ends set;
// a line to the current position sets that one pixel. Moves the position there.
void lineto(int x, int y);
// Sets the 3 x 3 pixels centred on (x, y) in the drawing colour, clipped to
// the screen: the pixels that the nine lines of a point square away from
// every panel edge set. The current position stays.
void fill_point_square(int x, int y);

/* Filled polygons */
void setfillstyle(int pattern, int colour);
// Scan-line fill of the polygon of point_count corners (x, y pairs) in the
// fill colour, then its closed outline in the drawing colour.
void fillpoly(int point_count, const int* corners);

/* Text in the 8 x 8 font */
int textheight(const char* text);  // 8
int textwidth(const char* text);   // 8 per character
// Text in the drawing colour with its top left corner at (x, y); only the
// glyphs' set pixels are written. The current position stays.
void outtextxy(int x, int y, const char* text);

/* Pixels */
int getpixel(int x, int y);  // colour number; 0 outside the screen
void putpixel(int x, int y, int colour);

/* Layers: a thread that draws a later part of one panel's traces beside the
   thread that draws an earlier part draws into a layer of its own, laid over
   the screen once both are done, so that the later traces still cover the
   earlier ones. */
// The byte of a layer's pixel that nothing has set.
constexpr std::uint8_t layer_unset = 0xFF;
// Makes this thread draw into layer, (getmaxx() + 1) x (getmaxy() + 1) bytes
// row by row as the screen, instead of the screen; null draws into the
// screen again. For the screen alone: a vector page's records take no layers.
void graphics_draw_into(std::uint8_t* layer);
// Copies every pixel of the layer from column left to right and row top to
// bottom, all included and clipped to the screen, that is not layer_unset
// onto the screen.
void graphics_lay_over(const std::uint8_t* layer, int left, int top, int right, int bottom);

/* Framebuffer access for the window, the print service and tests */
// The screen, row by row from the top, one colour number per pixel, each row
// getmaxx() + 1 pixels long with no gap between rows.
const std::uint8_t* graphics_framebuffer();
// Fills the screen with colour 0 and puts colours, position and fill style
// back to their start values.
void graphics_reset();
