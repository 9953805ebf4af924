// Libraries that only some runs need (the window's SDL2, the print's libpng)
// are opened when first needed instead of being linked, so that a run without
// a window or a print neither loads them nor waits for their start.
#pragma once

#include <string>

// Opens a shared library by its file name (such as "libpng16.so.16"); null on
// failure, with the loader's reason in reason.
void* shared_library_open(const char* file, std::string& reason);

// The address of the named function in an open library; null, with a reason
// naming the function, when the library lacks it.
void* shared_library_symbol(void* library, const char* name, std::string& reason);

// Sets function to the named function of an open library; false, with the
// reason, when the library lacks it.
template <typename Function>
bool shared_library_find(void* library, const char* name, Function*& function, std::string& reason)
{
    void* address = shared_library_symbol(library, name, reason);
    function = reinterpret_cast<Function*>(address);
    return address != nullptr;
}
