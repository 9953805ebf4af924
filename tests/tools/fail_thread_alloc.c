/* Loaded with LD_PRELOAD: the threads that load the files (those started
 * before the main thread first joins one) run out of memory after
 * FAIL_THREAD_ALLOC allocations between them: malloc, calloc and realloc
 * return null, and so operator new throws. The main thread, and the threads
 * started after the loading (the drawing's), always find memory: as when files
 * loading side by side run out of memory that one file loading alone still
 * finds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);

static atomic_long granted;
static atomic_int joined;
static _Thread_local int loading;

/* Whether an allocation of this thread may go through. */
static int may_allocate(void)
{
    if (!loading)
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

/* A loading thread's start: marked, then the program's own. */
struct start {
    void *(*routine)(void *);
    void *argument;
};

static void *start_loading(void *given)
{
    struct start start = *(struct start *)given;
    free(given);
    loading = 1;
    return start.routine(start.argument);
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *), void *argument)
{
    static int (*real_create)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    if (real_create == NULL)
        real_create = (int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *))dlsym(RTLD_NEXT, "pthread_create");
    struct start *start = atomic_load(&joined) ? NULL : malloc(sizeof *start);
    if (start == NULL)
        return real_create(thread, attributes, routine, argument);
    start->routine = routine;
    start->argument = argument;
    return real_create(thread, attributes, start_loading, start);
}

int pthread_join(pthread_t thread, void **result)
{
    static int (*real_join)(pthread_t, void **);
    if (real_join == NULL)
        real_join = (int (*)(pthread_t, void **))dlsym(RTLD_NEXT, "pthread_join");
    atomic_store(&joined, 1);
    return real_join(thread, result);
}
