// What the window needs of the display server beneath SDL: the connection's
// file descriptor, so that waiting for the window's events can wait for
// standard input too, and the program's end with one line of its own when
// the connection breaks or the window is destroyed from outside, where Xlib
// would end it with its own report.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/shared_library.h"
#include "platform/terminal.h"
#include "platform/window_sdl.h"

namespace {

int descriptor = -1;         // the display connection's, or -1 when not known
Window x_window = 0;         // the window on the X display, 0 when not on X
XErrorHandler sdl_error_handler = nullptr;  // the handler before ours

[[noreturn]] void display_lost()
{
    terminal_restore();
    std::fflush(stdout);
    std::fputs("drovik: lost the connection to the display\n", stderr);
    // Without exit's clean-up: the desktop libraries' own would talk to the
    // display that is gone.
    _exit(1);
}

// Xlib calls this when the connection broke; it must not return.
int on_connection_broken(Display*)
{
    display_lost();
}

// A request that failed because the window is no window any more means it
// was destroyed. Another program's window that is gone (the source of a drag,
// say) is no reason to end the run: that error is let pass. Any other error is
// handled as before.
int on_request_failed(Display* display, XErrorEvent* error)
{
    const bool window_gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (x_window != 0 && window_gone && error->resourceid == x_window)
        display_lost();
    if (x_window != 0 && window_gone)
        return 0;
    return sdl_error_handler != nullptr ? sdl_error_handler(display, error) : 0;
}

// Xlib is SDL's own copy, already loaded with it. Without it the window
// works as before, only without these watches.
void watch_x11(Display* display, Window window)
{
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    decltype(&XSetIOErrorHandler) set_io_error_handler = nullptr;
    decltype(&XSetErrorHandler) set_error_handler = nullptr;
    decltype(&XConnectionNumber) connection_number = nullptr;
    std::string reason;
    if (!shared_library_find(xlib, "XSetIOErrorHandler", set_io_error_handler, reason) ||
        !shared_library_find(xlib, "XSetErrorHandler", set_error_handler, reason) ||
        !shared_library_find(xlib, "XConnectionNumber", connection_number, reason))
        return;
    x_window = window;
    descriptor = connection_number(display);
    set_io_error_handler(on_connection_broken);
    sdl_error_handler = set_error_handler(on_request_failed);
    // Every X event also arrives as an SDL_SYSWMEVENT, so that the window's
    // destruction is seen even when nothing is drawn.
    sdl.EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

}  // namespace

void display_watch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.GetWindowWMInfo(window, &info) != SDL_TRUE)
        return;
    if (info.subsystem == SDL_SYSWM_X11)
        watch_x11(info.info.x11.display, info.info.x11.window);
}

void display_forget()
{
    descriptor = -1;
    x_window = 0;
}

int display_descriptor()
{
    return descriptor;
}

void display_check_event(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x_event = event.syswm.msg->msg.x11.event;
    if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == x_window)
        display_lost();
}
