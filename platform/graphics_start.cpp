// The start and end of graphics: the window (or off-screen mode) opens with
// the device and closes with it, and the terminal is put back at the end.
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

int result = grOk;       // of the last initgraph
const char* error = "";  // SDL's reason when that start failed

}  // namespace

void initgraph(int* driver, int* mode, const char* /*path*/)
{
    const char* reason = "";
    if (window_open(&reason) == WINDOW_FAILED) {
        result = grNotDetected;
        error = reason;
        return;
    }
    // A fresh start shows a cleared screen with the default colours, as a
    // mode switch does.
    graphics_reset();
    result = grOk;
    if (driver != nullptr)
        *driver = 9;  // the VGA driver's number
    if (mode != nullptr)
        *mode = 2;  // its 640 x 480 16-colour mode
}

int graphresult()
{
    return result;
}

const char* grapherrormsg(int code)
{
    if (code == grOk)
        return "No error";
    if (code == result && error[0] != '\0')
        return error;
    return "Graphics hardware not detected";
}

void closegraph()
{
    window_close();
    keyboard_restore_terminal();
}
