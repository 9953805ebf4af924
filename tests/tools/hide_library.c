/* Loaded with LD_PRELOAD, makes the program's run-time opening of one shared
 * library fail as if the library were not installed: dlopen of the file named
 * in HIDDEN_LIBRARY fails with the loader's own "cannot open shared object
 * file" reason. With HIDDEN_ONLY_LOADED set, only the look-ups for the
 * library among those already loaded (RTLD_NOLOAD) fail, as for a program
 * that reached it under another name. Every other dlopen goes through
 * unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

void *dlopen(const char *file, int flags)
{
    static void *(*real_dlopen)(const char *, int);
    if (real_dlopen == NULL)
        real_dlopen = (void *(*)(const char *, int))dlsym(RTLD_NEXT, "dlopen");
    const char *hidden = getenv("HIDDEN_LIBRARY");
    const int only_loaded = getenv("HIDDEN_ONLY_LOADED") != NULL;
    if (file != NULL && hidden != NULL && strcmp(file, hidden) == 0 && (!only_loaded || (flags & RTLD_NOLOAD))) {
        char missing[512] = "/nonexistent/";
        strncat(missing, file, sizeof missing - strlen(missing) - 1);
        return real_dlopen(missing, flags);
    }
    return real_dlopen(file, flags);
}
