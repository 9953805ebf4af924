#include "io/labelled_region.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

// One region and the blocks it has handed out.
struct region {
    region* next;      // the next region still mapped
    void* mapping;     // what mmap gave
    std::size_t mapped;  // its bytes
    char* free_from;   // where the next block may start
    char* end;         // the end of the room for blocks
    long live;         // blocks handed out and not released
    bool open;         // still handing out blocks
};

// The large page the kernel can back a mapping with when asked; a region
// starts on one, so that its first bytes can be one.
constexpr std::size_t large_page = std::size_t{2} << 20;

// Blocks start on a cache line, at least one line after the block before:
// the gap is marked for a sanitizer, which then tells where each block ends.
constexpr std::size_t block_step = 64;

// Room mapped ahead for the regions to come, from free_from to end.
struct reserve {
    char* free_from;
    char* end;
};

// The two parts of the room mapped ahead: one asked for large pages, one not.
struct reserves {
    reserve large, small;
    bool made;  // the room was mapped
};

std::mutex regions_lock;
region* regions = nullptr;  // every region still mapped, under regions_lock
reserves reserved{};        // under regions_lock
// Every region mapped so far lies from lowest to highest, under regions_lock:
// a block from the heap, as most released blocks are, is told apart without
// a walk over the regions.
char* lowest = reinterpret_cast<char*>(UINTPTR_MAX);
char* highest = nullptr;
thread_local region* current = nullptr;  // this thread's open region

char* round_up(char* at, std::size_t step)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
    return at + (step - address % step) % step;
}

// Asks for large pages for a region's room, or the reserve's part for them.
// A large page is zero-filled whole at its first touch, yet costs less than
// the faults of the small pages a file's points fill of it (measured, one
// file alone: 1 ms of 7.7 for 900 KB; a 1 Hz day's 22 MB of points in a
// fifth of the time 4 KiB pages take, a seventh of its run); below a quarter
// filled it would hold several times the memory the points take. The
// reserve is asked once, before the threads start: asking for a part of a
// mapping while threads fault in their pages splits it under a lock that
// holds them all up.
void touch_in_large_pages(char* start, std::size_t room)
{
    if (room != 0)
        madvise(start, room, MADV_HUGEPAGE);
}

// Unmaps a region no block is left in; under regions_lock.
void unmap_if_empty(region* emptied)
{
    if (emptied->open || emptied->live != 0)
        return;
    for (region** link = &regions; *link != nullptr; link = &(*link)->next)
        if (*link == emptied) {
            *link = emptied->next;
            break;
        }
    // Only the room blocks were taken from has its gaps marked.
    char* start = static_cast<char*>(emptied->mapping);
    ASAN_UNPOISON_MEMORY_REGION(start, std::size_t(emptied->free_from - start));
    munmap(emptied->mapping, emptied->mapped);
    std::free(emptied);
}

}  // namespace

std::size_t labelled_region_room(std::size_t bound)
{
    return bound < labelled_region_least ? 0 : (bound + large_page - 1) / large_page * large_page;
}

bool labelled_region_in_large_pages(std::size_t bound)
{
    return bound >= large_page;
}

void labelled_region_reserve(std::size_t large_room, std::size_t small_room)
{
    const std::size_t room = large_room + small_room;
    if (room == 0 || reserved.made)
        return;
    // Reserved, not committed: only the pages the blocks touch take memory.
    void* mapping = mmap(nullptr, room + large_page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    const std::lock_guard<std::mutex> held(regions_lock);
    char* const start = round_up(static_cast<char*>(mapping), large_page);
    reserved.large = reserve{start, start + large_room};
    reserved.small = reserve{start + large_room, start + room};
    reserved.made = true;
    touch_in_large_pages(start, large_room);
}

void labelled_region_open(std::size_t bound)
{
    const std::size_t room = labelled_region_room(bound);
    if (room == 0 || current != nullptr)
        return;
    auto* opened = static_cast<region*>(std::calloc(1, sizeof(region)));
    if (opened == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> held(regions_lock);
        reserve& part = labelled_region_in_large_pages(bound) ? reserved.large : reserved.small;
        if (std::size_t(part.end - part.free_from) >= room) {
            opened->mapping = part.free_from;
            opened->mapped = room;
            opened->free_from = part.free_from;
            part.free_from += room;
        }
    }
    if (opened->mapping == nullptr) {
        opened->mapped = room + large_page;
        opened->mapping = mmap(nullptr, opened->mapped, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (opened->mapping == MAP_FAILED) {
            std::free(opened);
            return;
        }
        opened->free_from = round_up(static_cast<char*>(opened->mapping), large_page);
        if (labelled_region_in_large_pages(bound))
            touch_in_large_pages(opened->free_from, room);
    }
    opened->end = opened->free_from + bound;
    opened->open = true;
    {
        const std::lock_guard<std::mutex> held(regions_lock);
        opened->next = regions;
        regions = opened;
        char* start = static_cast<char*>(opened->mapping);
        lowest = std::min(lowest, start);
        highest = std::max(highest, start + opened->mapped);
    }
    current = opened;
}

void labelled_region_close()
{
    if (current == nullptr)
        return;
    const std::lock_guard<std::mutex> held(regions_lock);
    current->open = false;
    unmap_if_empty(current);
    current = nullptr;
}

void* labelled_region_take(std::size_t bytes)
{
    region* taken = current;
    if (taken == nullptr || bytes > std::size_t(taken->end - taken->free_from))
        return nullptr;
    char* block = taken->free_from;
    // Blocks are only handed out by this thread, but released by any.
    {
        const std::lock_guard<std::mutex> held(regions_lock);
        ++taken->live;
    }
    const std::size_t after = std::size_t(taken->end - block) - bytes;  // the room left past the block
    taken->free_from = after > 2 * block_step ? round_up(block + bytes + block_step, block_step) : taken->end;
    ASAN_POISON_MEMORY_REGION(block + bytes, std::size_t(taken->free_from - block) - bytes);
    return block;
}

bool labelled_region_release(void* block)
{
    const std::lock_guard<std::mutex> held(regions_lock);
    if (static_cast<char*>(block) < lowest || static_cast<char*>(block) >= highest)
        return false;
    for (region* holder = regions; holder != nullptr; holder = holder->next) {
        char* start = static_cast<char*>(holder->mapping);
        if (static_cast<char*>(block) >= start && static_cast<char*>(block) < start + holder->mapped) {
            --holder->live;
            unmap_if_empty(holder);
            return true;
        }
    }
    return false;
}
