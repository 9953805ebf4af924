// A region: one mapping of its own that a large file's big blocks (its
// points, its flags) come from while it loads, instead of the C library's
// heap. The blocks of one file then lie together, come zero-filled from the
// system without a memset, are touched in large pages where the file is
// large enough, and threads loading side by side each fill their own mapping
// without waiting on one another's heap growth.
// A region is let go when its last block is released.
#pragma once

#include <cstddef>

// Smallest bound a region is opened for, in bytes; a smaller file loads
// from the heap, as do blocks the region has no room left for.
constexpr std::size_t labelled_region_least = std::size_t{1} << 20;

// What a region for blocks of up to bound bytes takes of a reserve; 0 when
// none opens for it.
std::size_t labelled_region_room(std::size_t bound);

// Whether a region for blocks of up to bound bytes is touched in large
// pages: from a bound of one large page (a file of 512 kB) on, where its
// points fill at least about a quarter of the first one.
bool labelled_region_in_large_pages(std::size_t bound);

// Maps room ahead for the regions that threads open from now on, large_room
// bytes for those in large pages and small_room for the others, which then
// take their room from it without a call to the system: a mapping made, or
// asked for large pages, while threads load holds up their first touches of
// their pages. Once only; nothing when it cannot be mapped.
void labelled_region_reserve(std::size_t large_room, std::size_t small_room);

// Opens a region of up to bound bytes for the blocks labelled_calloc_big
// hands out on this thread; nothing when bound is below the least, or when
// no room can be had (the blocks then come from the heap).
void labelled_region_open(std::size_t bound);

// Ends this thread's region: its blocks stay the caller's; no block comes
// from it any more.
void labelled_region_close();

// A zero-filled block of bytes from this thread's open region, or null when
// none is open or it has no room.
void* labelled_region_take(std::size_t bytes);

// Releases a block when it came from a region, and the region with its last
// block once closed; false when it came from no region.
bool labelled_region_release(void* block);
