/*
 * Opens SDL2 at run time and fills sdl with its functions, which are usable once sdl_load returns
 * true.
 */
#include "platform/sdl_library.h"

#include <string>

#include "platform/shared_library.h"

sdl_library sdl;

namespace {

// The run-time name of Debian's SDL2 package (libsdl2-2.0-0).
constexpr const char* sdl_file = "libSDL2-2.0.so.0";

void* library = nullptr;
// Outlives the call because sdl_load hands out a pointer into it.
std::string failure;

bool find_all(void* opened)
{
#define SDL_FUNCTION_FIND(name) \
    if (!shared_library_find(opened, "SDL_" #name, sdl.name, failure)) return false;
    SDL_FUNCTIONS_USED(SDL_FUNCTION_FIND)
#undef SDL_FUNCTION_FIND
    return true;
}

}  // namespace

bool sdl_load(const char** reason)
{
    if (library != nullptr)
        return true;
    void* opened = shared_library_open(sdl_file, failure);
    if (opened == nullptr || !find_all(opened)) {
        *reason = failure.c_str();
        return false;
    }
    // Set last, so a partly filled sdl never counts as loaded.
    library = opened;
    return true;
}
