#!/usr/bin/env bash
# -SCREEN WINDOW under a virtual X display: the screen takes the window's size
# at the start and again at every resize, is laid out afresh and drawn again,
# so the panels fill the window; the dump written after a resize states its
# size, and the window shows the dumped screen pixel for pixel. An SV being
# typed while the window is resized stays: Enter after the resize shows it.
# A key pressed before a resize acts on the screen as it was, even when both
# come in at once (drovik held stopped meanwhile). A resize ends a drag begun
# before it: its release zooms nowhere.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
require_window_tools
start_window_test "$@"
examples="$source_dir/examples"

# window_matches_last_page WIDTH HEIGHT: the window is WIDTH x HEIGHT and shows
# the last page of drovik.ps one pixel per pixel; the screen's outline lies
# along the window's edges and the panels' right edges 10 pixels inside.
window_matches_last_page() {
    xwd -silent -id "$window_id" >shot.xwd
    python3 - shot.xwd drovik.ps "$1" "$2" <<'PYTHON'
import re, struct, sys
DISPLAY = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
want_width, want_height = int(sys.argv[3]), int(sys.argv[4])
data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('>25I', data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks, colour_count = fields[14:17], fields[19]
if (width, height) != (want_width, want_height) or bits_per_pixel != 32:
    sys.exit('window picture %d x %d, want %d x %d' % (width, height, want_width, want_height))
start = header_size + 12 * colour_count
def channel(value, mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)
def pixel(x, y):
    offset = start + y * bytes_per_line + 4 * x
    value = int.from_bytes(data[offset:offset + 4], 'little' if byte_order == 0 else 'big')
    return (channel(value, masks[0]) << 16) | (channel(value, masks[1]) << 8) | channel(value, masks[2])
page = open(sys.argv[2]).read().split('/Lines [\n')[-1]
image = re.search(r'\n(\d+) (\d+) 4 \[', page)
if (int(image.group(1)), int(image.group(2))) != (width, height):
    sys.exit('the page is %s x %s, the window %d x %d' % (image.group(1), image.group(2), width, height))
rows = [line[1:-1] for line in page.split('] def')[0].split('\n') if line.startswith('<')]
wrong = sum(pixel(x, y) != DISPLAY[int(rows[y][x], 16)] for y in range(height) for x in range(width))
if wrong:
    sys.exit('%d window pixels differ from the page' % wrong)
white = 0xFFFFFF
for x, y in [(width - 1, height // 2), (width // 2, height - 1), (width - 11, 40)]:
    if pixel(x, y) != white:
        sys.exit('no white line at %d,%d: the panels do not fill the window' % (x, y))
PYTHON
}

start_virtual_display
ASAN_OPTIONS="$window_asan_options" "$drovik" -SCREEN WINDOW -SVG page "$examples"/*.cmp </dev/null >stdout.txt 2>&1 &
drovik_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
[[ -n $window_id ]] || { fail "no window named drovik"; exit 1; }
xdotool windowfocus --sync "$window_id"

# dump_at_size WIDTH HEIGHT: presses D until a page of that size comes (the
# window's resize reaches drovik a moment after xdotool's), then checks the
# window against it, again a few times while a loaded desktop shows the last
# redraw late.
# A key sent while the window is still starting may be lost: D is sent again
# when no page comes within two seconds.
page_count() {
    [[ -f drovik.ps ]] && grep -c '^grestore$' drovik.ps || echo 0
}
dump_at_size() {
    local attempt before
    for attempt in $(seq 20); do
        before=$(page_count)
        xdotool key --window "$window_id" d
        for _ in $(seq 20); do
            (($(page_count) > before)) && break
            sleep 0.1
        done
        [[ $(grep -a ' {get_array inc_k} image$' drovik.ps 2>/dev/null | tail -n 1) == "$1 $2 "* ]] && break
    done
    for attempt in $(seq 10); do
        window_matches_last_page "$1" "$2" 2>match.txt && return
        sleep 0.3
    done
    fail "$1 x $2: $(cat match.txt)"
}

# At the start the screen is the window: twice 640 x 480 on this desktop;
# each resize lays the screen out afresh at the window's size.
dump_at_size 1280 960
for size in "1000 700" "700 900"; do
    xdotool windowsize --sync "$window_id" $size
    dump_at_size $size
done

xdotool type --window "$window_id" 26
xdotool windowsize --sync "$window_id" 900 700
xdotool key --window "$window_id" Return
dump_at_size 900 700
last_svg=$(ls page-*.svg | tail -n 1)
grep -q '>SV26' "$last_svg" || fail "an SV typed during a resize: $last_svg shows $(grep -o '>SV[0-9]*' "$last_svg" | head -n 1)"

# page_image N: the image rows of page N of drovik.ps.
page_image() {
    awk -v n="$1" '/^showpage$/ { page++ } page == n - 1 && /^</' drovik.ps
}
before=$(page_count)
kill -STOP "$drovik_pid"
xdotool key --window "$window_id" d
xdotool windowsize "$window_id" 800 600
sleep 0.5
kill -CONT "$drovik_pid"
for _ in $(seq 50); do
    (($(page_count) > before)) && break
    sleep 0.1
done
if (($(page_count) > before)); then
    [[ $(grep -a ' {get_array inc_k} image$' drovik.ps | tail -n 1) == "900 700 "* ]] ||
        fail "a D before a resize: the page is not 900 x 700"
    [[ $(page_image $((before + 1))) == "$(page_image "$before")" ]] ||
        fail "a D before a resize: the page is not the screen before it"
else
    fail "a D before a resize wrote no page"
fi

# Outside the window the status line shows the key list on every page.
xdotool mousemove 1270 1020
dump_at_size 800 600
before=$(page_count)
xdotool mousemove --window "$window_id" 200 100 mousedown 1
xdotool mousemove --window "$window_id" 300 100
xdotool windowsize --sync "$window_id" 700 500
# A page of the new size: drovik took the resize before the release.
dump_at_size 700 500
xdotool mousemove --window "$window_id" 600 100 mouseup 1
xdotool windowsize --sync "$window_id" 800 600
xdotool mousemove 1270 1020
dump_at_size 800 600
[[ $(page_image "$(page_count)") == "$(page_image "$before")" ]] ||
    fail "a drag across a resize zoomed the view"

xdotool key --window "$window_id" q
wait_for_drovik "-SCREEN WINDOW"
[[ $drovik_status == 0 ]] || fail "status $drovik_status: $(tail -n 3 stdout.txt)"
finish "window_screen: all passed"
