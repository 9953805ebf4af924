// A small program for the window tests: opens the display as the viewer does,
// draws shapes whose colours the tests know, then prints every key it reads,
// one decimal code a line, until Q or q (closing the window reads as Q); the
// scan code after a 0 is printed as such.
//
// Picture: the whole screen blue (1); a filled box from (100, 100) to
// (299, 199) in red (4) with a yellow (14) outline; a white (15) line along
// row 300 from column 0 to 639.
#include <cstdio>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/window.h"

int main()
{
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, ".");
    const int result = graphresult();
    if (result != grOk) {
        std::printf("error %s\n", grapherrormsg(result));
        return 1;
    }
    const int screen[] = {0, 0, 639, 0, 639, 479, 0, 479};
    setcolor(1);
    setfillstyle(SOLID_FILL, 1);
    fillpoly(4, screen);
    const int box[] = {100, 100, 299, 100, 299, 199, 100, 199};
    setcolor(14);
    setfillstyle(SOLID_FILL, 4);
    fillpoly(4, box);
    setcolor(15);
    moveto(0, 300);
    lineto(639, 300);
    window_present();
    std::printf("%s\n", window_is_open() ? "window" : "off-screen");
    std::fflush(stdout);
    for (;;) {
        const int key = read_key();
        std::printf("%d\n", key);
        if (key == 0)  // an extended key: its scan code follows and is no letter
            std::printf("%d\n", read_key());
        std::fflush(stdout);
        if (key == 'Q' || key == 'q')
            break;
    }
    closegraph();
    std::printf("closed\n");
    return 0;
}
