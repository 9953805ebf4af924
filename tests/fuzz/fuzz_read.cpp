// Fuzzes the loading of a file: the bytes as a COMPACT file, read with
// averaging and decimation chosen by the first byte, the plot's range and
// axes prepared, and discarded. Small inputs, many of them: the reader's
// branches are what this target explores.
#include "tests/fuzz/load_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz_loading loading = fuzz_load_input(data, size);
    fuzz_finish_input(loading);
    return 0;
}
