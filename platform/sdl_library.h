// SDL2, opened at run time by the window alone (an off-screen run never
// loads it). The program is compiled against SDL's headers as usual; the
// record below holds the functions it calls, each under SDL's own name without
// the SDL_ prefix: sdl.CreateWindow is SDL_CreateWindow.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

// Every SDL function the window calls, for the record and its loading.
#define SDL_FUNCTIONS_USED(F)                                                                    \
    F(InitSubSystem) F(QuitSubSystem) F(Quit) F(SetHint) F(GetError) F(GetCurrentVideoDriver)   \
    F(GetDisplayUsableBounds) F(GetDesktopDisplayMode) F(CreateWindow) F(DestroyWindow)         \
    F(ShowWindow)                                                                               \
    F(CreateRenderer) F(DestroyRenderer) F(RenderSetLogicalSize) F(RenderSetIntegerScale)       \
    F(GetRendererOutputSize) F(CreateTexture) F(DestroyTexture) F(LockTexture) F(UnlockTexture) \
    F(SetRenderDrawColor) F(RenderClear) F(RenderCopy) F(RenderPresent) F(StartTextInput)      \
    F(StopTextInput) F(PollEvent) F(WaitEventTimeout) F(EventState) F(GetWindowWMInfo)

struct sdl_library {
#define SDL_FUNCTION_MEMBER(name) decltype(&SDL_##name) name;
    SDL_FUNCTIONS_USED(SDL_FUNCTION_MEMBER)
#undef SDL_FUNCTION_MEMBER
};

// SDL's functions; filled in by sdl_load.
extern sdl_library sdl;

// Opens SDL2 on the first call and fills in sdl. False, with *reason (kept
// until the next call) saying why, when the library cannot be opened or lacks
// a function; a later call tries again.
bool sdl_load(const char** reason);
