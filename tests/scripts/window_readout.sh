#!/usr/bin/env bash
# The readout in a window: under a virtual X display the pointer stops on a
# known point of the example file, and the page D writes then shows that
# point in the status line: file, SV, epoch, value in the panel's unit and
# its flag. Once the pointer leaves the window the key list comes back, and
# the page is again the one written off-screen.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
require_window_tools
start_window_test "$@"
page_text="$(cd "$(dirname "$1")" && pwd)/page_text"
data="$source_dir/examples/0882-range-30s.cmp"

# The file is named as it stands in the current directory, as the legend
# and the readout show it.
mkdir offscreen window
cp "$data" offscreen/
cp "$data" window/
(cd offscreen && printf 'd' | SDL_VIDEODRIVER=offscreen "$drovik" 0882-range-30s.cmp >/dev/null 2>&1) ||
    fail "off-screen run ended with status $?"

start_virtual_display
cd window
ASAN_OPTIONS="$window_asan_options" "$drovik" 0882-range-30s.cmp </dev/null >stdout.txt 2>&1 &
drovik_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
[[ -n $window_id ]] || { fail "no window named drovik"; exit 1; }
xdotool windowfocus --sync "$window_id"

# SV 3's flagged rise at epoch 253 stands at screen pixel (264.3, 39.5): the
# window shows the screen at twice its size. The pointer first moves within
# the window, as a hand on the mouse would, then onto the point.
xdotool mousemove --window "$window_id" 700 500
sleep 0.2
xdotool mousemove --window "$window_id" 529 81
sleep 0.3
xdotool key --window "$window_id" d
wait_for_pages 1 || fail "no page while over the point"
status_row=$((480 - 2 - 8 - 1))
text=$("$page_text" drovik.ps 1 2 "$status_row")
want="0882-range-30s.cmp  SV03  epoch 253  24659.93 km  flags R"
[[ $text == "$want" ]] || fail "the readout reads '$text', want '$want'"

# Off the window the key list comes back, and the page is the first screen's.
xdotool mousemove 1279 1023
sleep 0.3
xdotool key --window "$window_id" d
wait_for_pages 2 || fail "no page after the pointer left"
[[ $("$page_text" drovik.ps 2 2 "$status_row") == "VER 06/12/94: (N)ext"* ]] ||
    fail "the key list did not come back: $("$page_text" drovik.ps 2 2 "$status_row")"
awk '/^\/Lines \[$/ {n++} n == 2 && /^</' drovik.ps >second.txt
awk '/^</' ../offscreen/drovik.ps >offscreen.txt
cmp -s second.txt offscreen.txt || fail "after the pointer left, the page differs from the off-screen one"

xdotool key --window "$window_id" q
wait_for_drovik "Q"
[[ $drovik_status == 0 ]] || fail "drovik ended with status $drovik_status"
cd ..
finish "all window readout checks passed"
