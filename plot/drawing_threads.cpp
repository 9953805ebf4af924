#include "plot/drawing_threads.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace {

constexpr int most_helpers = plt_most_drawing_threads;
constexpr std::size_t stack_size = 512 * 1024;

// The drawing threads' stacks, kept from one redraw to the next with a guard
// page below each. A thread on a stack of the C library's own hands its
// unused pages back as it ends, and that flushes the address translations of
// every core the process runs on; on a stack of ours it leaves them (make
// bench: the zoomed redraws).
char* kept_stacks[most_helpers];  // each after its guard page; null until first needed

// The k-th kept stack, mapped when first needed; null when it cannot be.
char* kept_stack(int k)
{
    if (kept_stacks[k] == nullptr) {
        const std::size_t guard = std::size_t(sysconf(_SC_PAGESIZE));
        void* mapping = mmap(nullptr, guard + stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return nullptr;
        mprotect(mapping, guard, PROT_NONE);
        kept_stacks[k] = static_cast<char*>(mapping) + guard;
    }
    return kept_stacks[k];
}

}  // namespace

void plt_start_drawing_threads(void* (*run)(void*), void* const* arguments, int count, pthread_t* threads,
                               bool* started)
{
    for (int k = 0; k < count; ++k) {
        pthread_attr_t attributes;
        const bool attributed = pthread_attr_init(&attributes) == 0;
        char* stack = kept_stack(k);
        if (attributed && stack != nullptr)
            pthread_attr_setstack(&attributes, stack, stack_size);
        else if (attributed)
            pthread_attr_setstacksize(&attributes, stack_size);
        started[k] = pthread_create(&threads[k], attributed ? &attributes : nullptr, run, arguments[k]) == 0;
        if (attributed)
            pthread_attr_destroy(&attributes);
    }
}

void plt_join_drawing_threads(const pthread_t* threads, const bool* started, int count)
{
    for (int k = 0; k < count; ++k)
        if (started[k])
            pthread_join(threads[k], nullptr);
}

