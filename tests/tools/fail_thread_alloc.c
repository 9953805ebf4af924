/* Loaded with LD_PRELOAD: every thread but the main one runs out of memory
 * after FAIL_THREAD_ALLOC allocations between them (malloc, calloc and
 * realloc then return null, and so operator new throws), while the main
 * thread always finds memory: as when files loading side by side run out of
 * memory that one file loading alone still finds. */
#define _GNU_SOURCE
#include <stdatomic.h>
#include <stdlib.h>
#include <unistd.h>

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);

static atomic_long granted;

/* Whether an allocation of this thread may go through. */
static int may_allocate(void)
{
    if (gettid() == getpid())
        return 1;
    const char *limit = getenv("FAIL_THREAD_ALLOC");
    return limit == NULL || atomic_fetch_add(&granted, 1) < atol(limit);
}

void *malloc(size_t size)
{
    return may_allocate() ? __libc_malloc(size) : NULL;
}

void *calloc(size_t count, size_t size)
{
    return may_allocate() ? __libc_calloc(count, size) : NULL;
}

void *realloc(void *block, size_t size)
{
    return may_allocate() ? __libc_realloc(block, size) : NULL;
}
