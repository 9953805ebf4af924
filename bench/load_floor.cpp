// What any whole run of drovik on a file costs before a single value is read:
// the program's start and end, both passes' reads of the file through a
// window of the reader's size, and as much fresh memory filled as the file's
// points take (a point's x and y, 8 bytes, for each value of about 8
// characters), in large pages as the reader keeps a large file's points.
// scripts/run-bench times it beside awk, as the floor under the one-core figure.
//   load_floor FILE
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: load_floor FILE\n", stderr);
        return 2;
    }
    const int file = open(argv[1], O_RDONLY);
    if (file == -1) {
        std::perror(argv[1]);
        return 1;
    }
    static char window[96 * 1024];
    unsigned checksum = 0;
    off_t size = 0;
    for (int pass = 0; pass < 2; ++pass) {
        off_t at = 0;
        for (ssize_t got; (got = pread(file, window, sizeof window, at)) > 0; at += got)
            checksum += static_cast<unsigned char>(window[got - 1]);
        size = at;
    }
    close(file);

    // The points' memory, aligned to a large page as the reader's region is.
    constexpr std::size_t large_page = std::size_t{2} << 20;
    const std::size_t points = static_cast<std::size_t>(size);
    const std::size_t mapped = (points / large_page + 2) * large_page;
    void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(region) + large_page - 1) & ~(large_page - 1));
    madvise(start, mapped - large_page, MADV_HUGEPAGE);
    std::memset(start, 1, points);
    checksum += static_cast<unsigned char>(start[points / 2]);
    std::printf("%u\n", checksum);
    return 0;
}
