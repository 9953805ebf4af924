/* Sends a window what other X clients send it (Xvfb runs no window manager).
 * Usage:
 *   send_close ID                  asks it to close, the way a window manager
 *       does when the user clicks its close button: a WM_DELETE_WINDOW client
 *       message (xdotool's windowclose destroys the window instead);
 *   send_close ID destroyed        tells it, falsely, that it was destroyed:
 *       a DestroyNotify of its own, while the window stays;
 *   send_close ID drag-from OTHER  starts a drag onto it from the window OTHER,
 *       whose list of offered types it then reads (an XdndEnter message). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    const int destroyed = argc == 3 && strcmp(argv[2], "destroyed") == 0;
    const int drag = argc == 4 && strcmp(argv[2], "drag-from") == 0;
    if (argc != 2 && !destroyed && !drag) {
        fprintf(stderr, "usage: send_close <window id> [destroyed | drag-from <window id>]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "send_close: no display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    long mask = NoEventMask;
    if (destroyed) {
        event.xdestroywindow.type = DestroyNotify;
        event.xdestroywindow.event = window;
        event.xdestroywindow.window = window;
        mask = StructureNotifyMask;
    } else {
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        if (drag) {
            event.xclient.message_type = XInternAtom(display, "XdndEnter", False);
            event.xclient.data.l[0] = (long)strtoul(argv[3], NULL, 0);
            event.xclient.data.l[1] = 1 | (5L << 24);  /* version 5, more types in a list */
        } else {
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
        }
    }
    XSendEvent(display, window, False, mask, &event);
    XCloseDisplay(display);
    return 0;
}
