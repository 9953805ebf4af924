// drovik: an interactive viewer for satellite time-series files in the
// COMPACT layout, one panel per file, one SV at a time.
#include "driver/run.h"

int main(int argc, char** argv)
{
    return drovik_run(argc, argv);
}
