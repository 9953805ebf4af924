// What the window's event handling (window_events.cpp) needs of the window
// itself (window.cpp); both share SDL's one window.
#pragma once

#include "platform/sdl_library.h"

// The open window, or null off-screen.
SDL_Window* window_handle();

// Marks the whole picture for copying at the next window_present, as after an
// exposure.
void window_repaint_due();

// Fits the picture to the window's present size: whole-number scaling while
// it fits, proportional shrinking below the screen's size, centred either way;
// with -SCREEN WINDOW the screen takes the window's size first.
void window_fit_picture();

// Makes the picture's texture again after the renderer lost it.
void window_remake_texture();

// Turns one SDL event into keys, repaints or nothing.
void window_handle_event(const SDL_Event& event);

// Watches the display beneath the open window (platform/window_display.cpp):
// a broken connection or the window destroyed from outside ends the program
// with status 1 and one line on standard error.
void display_watch(SDL_Window* window);

// Stops watching, before the window is closed.
void display_forget();

// The display connection's file descriptor, to wait on; -1 when not known.
int display_descriptor();

// Ends the program as above when the event tells that the window was destroyed.
void display_check_event(const SDL_Event& event);
