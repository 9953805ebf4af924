// A large file's big blocks come from a region of their own while it loads.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "io/labelled_alloc.h"
#include "io/labelled_region.h"

namespace {

// Whether the page holding the address is mapped.
bool mapped(const void* address)
{
    const auto page_size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page_size * page_size);
    unsigned char resident = 0;
    return mincore(page, 1, &resident) == 0 || errno != ENOMEM;
}

// Whether the mapping holding the address was asked for large pages.
bool asks_large_pages(const void* address)
{
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool holds = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t low = 0, high = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &low, &high) == 2)
            holds = at >= low && at < high;
        else if (holds && line.rfind("VmFlags:", 0) == 0)
            return line.find(" hg") != std::string::npos;
    }
    return false;
}

bool zero_filled(const unsigned char* block, std::size_t size)
{
    for (std::size_t k = 0; k < size; ++k)
        if (block[k] != 0)
            return false;
    return true;
}

TEST(LabelledRegion, BlocksLieTogetherZeroFilledUntilTheRoomRunsOut)
{
    constexpr std::size_t size = 300000;
    labelled_region_open(labelled_region_least);
    unsigned char* blocks[4];
    for (int i = 0; i < 4; ++i) {
        blocks[i] = static_cast<unsigned char*>(labelled_calloc_big(size / 4, 4, "trace y values"));
        ASSERT_TRUE(zero_filled(blocks[i], size)) << i;
        std::memset(blocks[i], i + 1, size);
    }
    labelled_region_close();
    EXPECT_EQ(labelled_region_take(16), nullptr);
    // Three fit in the region, one after the other, a little apart; the
    // fourth comes from the heap.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(blocks[i], blocks[i - 1] + size) << i;
        EXPECT_LE(blocks[i], blocks[i - 1] + size + 128) << i;
    }
    EXPECT_TRUE(blocks[3] < blocks[0] || blocks[3] >= blocks[0] + labelled_region_least);
    for (int i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < size; ++k)
            ASSERT_EQ(blocks[i][k], i + 1) << i;
    for (unsigned char* block : blocks)
        labelled_free(block);
    EXPECT_FALSE(mapped(blocks[0]));
}

TEST(LabelledRegion, NoneForASmallFile)
{
    labelled_region_open(labelled_region_least - 1);
    EXPECT_EQ(labelled_region_take(16), nullptr);
    labelled_region_close();
}

// A file loads on a thread of its own, and its plot may be let go on another.
TEST(LabelledRegion, OwnThreadsBlocksMappedUntilTheLastIsReleasedAnywhere)
{
    void* first = nullptr;
    void* second = nullptr;
    std::thread loading([&] {
        labelled_region_open(2 * labelled_region_least);
        first = labelled_calloc_big(1000, 4, "trace x values");
        second = labelled_calloc_big(1000, 4, "trace y values");
        labelled_region_close();
    });
    loading.join();
    labelled_region_open(labelled_region_least);
    void* own = labelled_region_take(4000);
    labelled_region_close();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own < first || own > second);
    labelled_free(own);
    labelled_free(first);
    EXPECT_TRUE(mapped(second));
    labelled_free(second);
    EXPECT_FALSE(mapped(second));
}

// Files loading side by side take their regions from one reserve mapped
// before the threads start, each its own part, and map their own once it is
// taken up.
TEST(LabelledRegion, RegionsTakeTheirRoomFromTheReserveUntilItIsTakenUp)
{
    const std::size_t room = labelled_region_room(labelled_region_least);
    ASSERT_GE(room, labelled_region_least);
    EXPECT_EQ(labelled_region_room(labelled_region_least - 1), 0u);
    labelled_region_reserve(0, 2 * room);
    char* blocks[3] = {};
    for (char*& block : blocks)
        std::thread([&] {
            labelled_region_open(labelled_region_least);
            block = static_cast<char*>(labelled_calloc_big(100, 4, "trace x values"));
            labelled_region_close();
        }).join();
    EXPECT_EQ(blocks[1] - blocks[0], std::ptrdiff_t(room));
    EXPECT_TRUE(blocks[2] < blocks[0] || blocks[2] >= blocks[1] + room);
    labelled_free(blocks[0]);
    EXPECT_FALSE(mapped(blocks[0]));
    EXPECT_TRUE(mapped(blocks[1]));
    labelled_free(blocks[1]);
    labelled_free(blocks[2]);
    EXPECT_FALSE(mapped(blocks[1]));
    EXPECT_FALSE(mapped(blocks[2]));
}

// A region is touched in large pages from a file of 512 kB on: below, most
// of a large page would stay empty. From the reserve too, each from its part.
TEST(LabelledRegion, LargePagesFromAQuarterOfOneFilled)
{
    void* probe = mmap(nullptr, 4 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool large_pages_known = madvise(probe, 4 << 20, MADV_HUGEPAGE) == 0;
    munmap(probe, 4 << 20);
    if (!large_pages_known)
        GTEST_SKIP() << "this system has no large pages to ask for";
    const std::size_t small = labelled_region_least, large = 4 * labelled_region_least;
    ASSERT_FALSE(labelled_region_in_large_pages(small));
    ASSERT_TRUE(labelled_region_in_large_pages(large));
    for (const bool reserved : {false, true}) {
        if (reserved)
            labelled_region_reserve(labelled_region_room(large), labelled_region_room(small));
        char* blocks[2] = {};
        const std::size_t bounds[2] = {small, large};
        for (int k = 0; k < 2; ++k)
            std::thread([&] {
                labelled_region_open(bounds[k]);
                blocks[k] = static_cast<char*>(labelled_calloc_big(100, 4, "trace y values"));
                labelled_region_close();
            }).join();
        EXPECT_FALSE(asks_large_pages(blocks[0])) << "reserved " << reserved;
        EXPECT_TRUE(asks_large_pages(blocks[1])) << "reserved " << reserved;
        for (char* block : blocks)
            labelled_free(block);
    }
}

}  // namespace
