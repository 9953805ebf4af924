/*
 * Binds cairo at run time: the library is opened, each listed function is looked up into
 * cairo_calls, and the handle is kept only once all were found.
 */
#include "platform/cairo_library.h"

#include <string>

#include "platform/shared_library.h"

cairo_library cairo_calls;

namespace {

// The run-time name of Debian's cairo package (libcairo2).
constexpr const char* cairo_file = "libcairo.so.2";

void* library = nullptr;
std::string failure;

bool find_all(void* opened)
{
#define CAIRO_FUNCTION_FIND(name) \
    if (!shared_library_find(opened, "cairo_" #name, cairo_calls.name, failure)) return false;
    CAIRO_FUNCTIONS_USED(CAIRO_FUNCTION_FIND)
#undef CAIRO_FUNCTION_FIND
    return true;
}

}  // namespace

bool cairo_load(const char** reason)
{
    if (library != nullptr)
        return true;
    void* opened = shared_library_open(cairo_file, failure);
    if (opened == nullptr || !find_all(opened)) {
        *reason = failure.c_str();
        return false;
    }
    // Set last, so a failed lookup leaves it null and the next call tries again.
    library = opened;
    return true;
}
