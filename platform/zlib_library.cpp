#include "platform/zlib_library.h"

#include <mutex>
#include <string>

#include "platform/shared_library.h"

zlib_library zlib_calls;

namespace {

// The run-time name of Debian's zlib package (zlib1g).
constexpr const char* zlib_file = "libz.so.1";

void* library = nullptr;
std::string failure;
// Files load on threads of their own, and two of them may be gzip files.
std::mutex loading;

bool find_all(void* opened)
{
#define ZLIB_FUNCTION_FIND(name) \
    if (!shared_library_find(opened, #name, zlib_calls.name, failure)) return false;
    ZLIB_FUNCTIONS_USED(ZLIB_FUNCTION_FIND)
#undef ZLIB_FUNCTION_FIND
    return true;
}

}  // namespace

bool zlib_load(const char** reason)
{
    const std::lock_guard<std::mutex> held(loading);
    if (library != nullptr)
        return true;
    void* opened = shared_library_open(zlib_file, failure);
    if (opened == nullptr || !find_all(opened)) {
        *reason = failure.c_str();
        return false;
    }
    library = opened;
    return true;
}
