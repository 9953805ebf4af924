#include "driver/key_loop.h"

// Not yet: the key loop. Ends at once.
void run_key_loop(plot_list) {}
