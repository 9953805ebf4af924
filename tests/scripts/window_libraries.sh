#!/usr/bin/env bash
# The window's and the print's libraries are opened only when used: the
# binary links neither SDL2 nor libpng; an off-screen run loads neither, a
# print loads libpng alone, a window loads SDL2. A library missing at run time
# gives the failed start with its reason and status 1 (SDL2), or the print's
# failure message while the run goes on (libpng).
# Usage: window_libraries.sh <path-to-drovik> <source-dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
command -v cc >/dev/null || { echo "cc is missing"; exit 77; }
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"
cc -shared -fPIC -o hide_library.so "$source_dir/tests/tools/hide_library.c" -ldl

# The shared libraries a run loads, as the dynamic loader reports them.
loaded() {
    LD_DEBUG=libs "$@" 2>&1 >/dev/null </dev/null | sed -n 's/.*calling init: //p'
}

linked=$(ldd "$drovik")
grep -Eq 'libSDL2|libpng' <<<"$linked" && fail "the binary links SDL2 or libpng: $linked"

offscreen=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
libraries=$(loaded "${offscreen[@]}" "$drovik" "$data" -DUMP -QUIT)
grep -Eq 'libSDL2|libpng' <<<"$libraries" && fail "an off-screen run loads: $libraries"
libraries=$(loaded env SDL_VIDEODRIVER=offscreen DISPLAY=:0 "$drovik" "$data" -QUIT)
grep -Eq 'libSDL2|libpng' <<<"$libraries" && fail "SDL_VIDEODRIVER=offscreen loads: $libraries"
libraries=$(loaded "$drovik")
grep -Eq 'libSDL2|libpng' <<<"$libraries" && fail "a run without arguments loads: $libraries"

libraries=$(loaded "${offscreen[@]}" "$drovik" "$data" -PRINT -QUIT)
grep -q 'libpng16' <<<"$libraries" || fail "a print does not load libpng: $libraries"
grep -q 'libSDL2' <<<"$libraries" && fail "an off-screen print loads SDL2"
[[ -f drovik-001.png ]] || fail "the print wrote no drovik-001.png"
rm -f drovik-001.png

# libpng missing: the print says so, writes nothing, and the run goes on.
status=0
HIDDEN_LIBRARY=libpng16.so.16 LD_PRELOAD=./hide_library.so "${offscreen[@]}" \
    "$drovik" "$data" -PRINT -QUIT >stdout.txt 2>stderr.txt </dev/null || status=$?
[[ $status == 0 ]] || fail "a print without libpng: status $status"
[[ $(cat stderr.txt) == "Could not write picture: /nonexistent/libpng16.so.16: cannot open shared object file: No such file or directory" ]] ||
    fail "a print without libpng says: $(cat stderr.txt)"
[[ -z $(ls drovik-*.png 2>/dev/null) ]] || fail "a print without libpng left a file"
[[ $(tail -n 1 stdout.txt) == "Version date: 06/12/94" ]] || fail "a print without libpng ended early"
# With -STRICT that print counts as a file that could not be written.
status=0
HIDDEN_LIBRARY=libpng16.so.16 LD_PRELOAD=./hide_library.so "${offscreen[@]}" \
    "$drovik" "$data" -STRICT -PRINT -QUIT >/dev/null 2>&1 </dev/null || status=$?
[[ $status == 2 ]] || fail "-STRICT and a print without libpng: status $status, want 2"

# SDL2 missing with a display named: the failed start, with the reason.
status=0
HIDDEN_LIBRARY=libSDL2-2.0.so.0 LD_PRELOAD=./hide_library.so DISPLAY=:0 \
    "$drovik" "$data" -QUIT >stdout.txt 2>stderr.txt </dev/null || status=$?
[[ $status == 1 ]] || fail "a window without SDL2: status $status"
expected="Error opening graphics driver.
Graphics error: /nonexistent/libSDL2-2.0.so.0: cannot open shared object file: No such file or directory
bgi graphics drivers must be in current directory"
[[ $(tail -n 3 stdout.txt) == "$expected" ]] || fail "a window without SDL2 says: $(tail -n 3 stdout.txt)"

# A window loads SDL2 (and the desktop's libraries after it).
if command -v Xvfb >/dev/null; then
    start_virtual_display
    libraries=$(loaded env ASAN_OPTIONS="$window_asan_options" \
        "$drovik" "$data" -QUIT)
    grep -q 'libSDL2' <<<"$libraries" || fail "a window does not load SDL2: $libraries"
else
    echo "Xvfb is missing: the window's loading of SDL2 is not checked"
fi

finish "all library loading checks passed"
