#include "platform/shared_library.h"

#include <dlfcn.h>

void* shared_library_open(const char* file, std::string& reason)
{
    // Bound at once, so that a library too old for a function the program
    // calls is refused here, not in the middle of the run.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : std::string(file) + ": cannot be opened";
    }
    return library;
}

void* shared_library_symbol(void* library, const char* name, std::string& reason)
{
    void* address = dlsym(library, name);
    if (address == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : std::string(name) + ": not found";
    }
    return address;
}
