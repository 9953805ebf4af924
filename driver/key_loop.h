// The interactive key loop: reads keys until Q (or the end of standard input
// off-screen) and acts on each.
#pragma once

#include "driver/plot_list.h"

void run_key_loop(plot_list list);
