#include "hardcopy/postscript.h"

// Not yet: the PostScript dump.
void plt_dump_screen() {}
