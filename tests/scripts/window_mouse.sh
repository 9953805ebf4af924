#!/usr/bin/env bash
# The mouse in a window: under a virtual X display, in a window wider and
# taller than its picture (so the picture is scaled by 2 and centred), a drag
# across the top panel from its left edge to its middle column shows the
# first half of the data, and a thin frame follows the pointer while the
# button is held; a double click shows everything, the wheel turned away
# zooms in about the pointer's epoch, the right button shows everything. Each
# page written with D equals the page of the keys that give the same view
# off-screen: + < (the first half), 0, +, 0.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"

wait_for_pages() {
    for _ in $(seq 100); do
        [[ -f drovik.ps && $(grep -c '^grestore$' drovik.ps) == "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}

mkdir offscreen window
(cd offscreen && printf '+<d0d+d0d' | "$drovik" "$data" >/dev/null 2>&1) || fail "off-screen run ended with status $?"

# The top panel's edges from the first page's top frame row: its longest
# white run. The middle column is then exactly halfway.
read -r left right < <(python3 - offscreen/drovik.ps <<'PYTHON'
import sys
rows = [line.strip()[1:-1] for line in open(sys.argv[1]) if line.startswith('<')][:480]
best = (0, 0, 0)
for y in range(10, 40):
    row, x = rows[y], 0
    while x < len(row):
        if row[x] == 'F':
            end = x
            while end < len(row) and row[end] == 'F':
                end += 1
            if end - x > best[0]:
                best = (end - x, x, end - 1)
            x = end
        else:
            x += 1
print(best[1], best[2])
PYTHON
)
(( (left + right) % 2 == 0 )) || { fail "panel edges $left $right have no middle column"; finish ""; }
middle=$(( (left + right) / 2 ))
row=100

start_virtual_display
cd window
ASAN_OPTIONS="$window_asan_options" "$drovik" "$data" </dev/null >stdout.txt 2>&1 &
drovik_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
[[ -n $window_id ]] || { fail "no window named drovik"; exit 1; }
xdotool windowsize --sync "$window_id" 1400 1000
xdotool windowfocus --sync "$window_id"
sleep 0.3
# Screen pixel (x, y) is the window's 2 x 2 block at (60 + 2x, 20 + 2y).
at() { echo $((60 + 2 * $1 + 1)) $((20 + 2 * $2 + 1)); }

xdotool mousemove --window "$window_id" $(at "$left" "$row") mousedown 1
xdotool mousemove --window "$window_id" $(at $((middle - 40)) "$row")
xdotool mousemove --window "$window_id" $(at "$middle" "$row")
# While the button is held: a white column the panel's height at the pointer.
frame_shown() {
    xwd -silent -id "$window_id" >shot.xwd
    python3 - shot.xwd "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('>25I', data[:100])
header_size, width, bytes_per_line, colour_count = fields[0], fields[4], fields[12], fields[19]
start = header_size + 12 * colour_count
column = 60 + 2 * int(sys.argv[2])
def white(y):
    offset = start + (20 + 2 * y) * bytes_per_line + 4 * column
    return data[offset:offset + 3] == b'\xff\xff\xff'
# The panel's inside, below the legend and above the time labels.
sys.exit(0 if all(white(y) for y in range(30, 180)) else 1)
PYTHON
}
shown=no
for _ in 1 2 3 4 5; do
    sleep 0.3
    frame_shown "$middle" && { shown=yes; break; }
done
[[ $shown == yes ]] || fail "no frame at the pointer while dragging"
xdotool mouseup 1 key --window "$window_id" d
wait_for_pages 1 || fail "the drag's D wrote no page"

xdotool mousemove --window "$window_id" $(at "$middle" "$row") click --repeat 2 --delay 80 1
xdotool key --window "$window_id" d
wait_for_pages 2 || fail "the double click's D wrote no page"
xdotool mousemove --window "$window_id" $(at "$middle" "$row") click 4
xdotool key --window "$window_id" d
wait_for_pages 3 || fail "the wheel's D wrote no page"
xdotool click 3 key --window "$window_id" d
wait_for_pages 4 || fail "the right button's D wrote no page"

# The pointer stands over the panel, so the window's status line shows the
# readout of the point under it: the pages are compared above the status line.
python3 - drovik.ps ../offscreen/drovik.ps <<'PYTHON' || fail "the pages differ from the keys' pages"
import sys
def pages(name):
    return [[row for row in page.split('\n') if row.startswith('<')][:480 - 2 - 8 - 1]
            for page in open(name).read().split('grestore')]
got, want = pages(sys.argv[1]), pages(sys.argv[2])
names = ['drag', 'double click', 'wheel', 'right button']
bad = [names[i] for i in range(4) if i >= len(got) or got[i] != want[i]]
if bad:
    sys.exit('pages differ after: ' + ', '.join(bad))
PYTHON

xdotool key --window "$window_id" q
wait_for_drovik "Q"
[[ $drovik_status == 0 ]] || fail "drovik ended with status $drovik_status"
cd ..
finish "all window mouse checks passed"
