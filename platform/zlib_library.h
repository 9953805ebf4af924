// zlib, opened at run time by the first gzip file (a run without one never
// loads it). The program is compiled against zlib's header as usual; the
// record below holds the functions it calls, each under zlib's own name:
// zlib_calls.inflate is inflate.
#pragma once

#include <zlib.h>

// Every zlib function the gzip reading calls, for the record and its loading.
#define ZLIB_FUNCTIONS_USED(F) F(inflateInit2_) F(inflate) F(inflateReset) F(inflateEnd)

struct zlib_library {
#define ZLIB_FUNCTION_MEMBER(name) decltype(&::name) name;
    ZLIB_FUNCTIONS_USED(ZLIB_FUNCTION_MEMBER)
#undef ZLIB_FUNCTION_MEMBER
};

// zlib's functions; filled in by zlib_load.
extern zlib_library zlib_calls;

// Opens zlib on the first call and fills in zlib_calls. False, with *reason
// (kept until the next call) saying why, when the library cannot be opened or
// lacks a function. Safe to call from several threads at once.
bool zlib_load(const char** reason);
