#!/usr/bin/env bash
# The key loop in a window: under a virtual X display drovik opens its window
# on an example file, takes N, Right, A, M, D and Q from the window, and the
# drovik.ps it writes equals the one written off-screen with the same keys
# from standard input; the window's own pixels show the dumped screen. Keys
# from a pipe or a file on standard input act beside the window's, and the
# end of that input ends drovik as Q does; a terminal there is left alone.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
for tool in Xvfb xdotool xwd python3 cc; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"

# The same keys off-screen: Right is the bytes 0 and 0x4D; the end of input is Q.
mkdir offscreen window
(cd offscreen && printf 'n\0\x4damd' | SDL_VIDEODRIVER=offscreen "$drovik" "$data" >stdout.txt 2>&1) ||
    fail "off-screen run ended with status $?"

start_virtual_display

cd window
ASAN_OPTIONS="$window_asan_options" "$drovik" "$data" </dev/null >stdout.txt 2>&1 &
drovik_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
[[ -n $window_id ]] || { fail "no window named drovik"; exit 1; }
xdotool windowfocus --sync "$window_id"
xdotool key --window "$window_id" n Right a m d
wait_for_pages 1 || fail "the window's D wrote no page"
cmp -s drovik.ps ../offscreen/drovik.ps || fail "the window's drovik.ps differs from the off-screen one"

# Every screen pixel of the page against the window, which shows the screen
# at twice its size: screen pixel (x, y) is window pixel (2x, 2y). A loaded
# desktop may show the last redraw a moment late, so the picture is taken
# again a few times before it counts as wrong.
window_shows_page() {
    xwd -silent -id "$window_id" >shot.xwd
    python3 - shot.xwd drovik.ps <<'PYTHON'
import struct, sys
DISPLAY = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('>25I', data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks, colour_count = fields[14:17], fields[19]
if bits_per_pixel != 32 or (width, height) != (1280, 960):
    sys.exit('unexpected window picture %d x %d at %d bits' % (width, height, bits_per_pixel))
start = header_size + 12 * colour_count
def channel(value, mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)
rows = [line.strip()[1:-1] for line in open(sys.argv[2]) if line.startswith('<')]
if len(rows) != 480:
    sys.exit('%d rows in drovik.ps' % len(rows))
bad = 0
colours = set()
for y in range(480):
    for x in range(640):
        colour = int(rows[y][x], 16)
        colours.add(colour)
        offset = start + 2 * y * bytes_per_line + 8 * x
        value = int.from_bytes(data[offset:offset + 4], 'little' if byte_order == 0 else 'big')
        got = tuple(channel(value, m) for m in masks)
        c = DISPLAY[colour]
        if got != ((c >> 16) & 255, (c >> 8) & 255, c & 255):
            bad += 1
if len(colours) < 8:
    sys.exit('only %d colours on the screen' % len(colours))
if bad:
    sys.exit('%d pixels differ' % bad)
PYTHON
}
shown=no
for _ in 1 2 3 4 5; do
    sleep 0.5
    window_shows_page 2>shot.txt && { shown=yes; break; }
done
[[ $shown == yes ]] || fail "the window does not show the dumped screen: $(cat shot.txt)"

xdotool key --window "$window_id" q
wait_for_drovik "Q"
[[ $drovik_status == 0 ]] || fail "drovik ended with status $drovik_status"
[[ $(tail -n 1 stdout.txt) == "Version date: 06/12/94" ]] || fail "no version line after Q"
cd ..

# Keys from a pipe or a file beside the window, the end of input acting as Q:
# the page is the one the off-screen run writes with the same keys.
offscreen_page() {  # directory, keys
    mkdir "$1" && (cd "$1" && printf "$2" | SDL_VIDEODRIVER=offscreen "$drovik" "$data" >/dev/null 2>&1)
}
offscreen_page offscreen-nd 'nd'
mkdir piped
(cd piped && printf 'nd' | ASAN_OPTIONS="$window_asan_options" \
    timeout 20 "$drovik" "$data" >stdout.txt 2>&1) || fail "keys from a pipe: status $?"
cmp -s piped/drovik.ps offscreen-nd/drovik.ps || fail "keys from a pipe: drovik.ps differs from the off-screen one"
mkdir from-file
printf 'nd' >from-file/keys.txt
(cd from-file && ASAN_OPTIONS="$window_asan_options" \
    timeout 20 "$drovik" "$data" <keys.txt >stdout.txt 2>&1) || fail "keys from a file: status $?"
cmp -s from-file/drovik.ps offscreen-nd/drovik.ps || fail "keys from a file: drovik.ps differs from the off-screen one"

# Window keys while a pipe stays open, and the pipe's keys between them; also
# where Xlib beneath SDL cannot be reached (so neither can the display's
# connection), and SDL's own wait watches the pipe in its short steps.
offscreen_page offscreen-both 'ndadld'
cc -shared -fPIC -o hide_library.so "$source_dir/tests/tools/hide_library.c" -ldl
for way in both without-xlib; do
    what="keys beside a pipe"
    run=(env)
    if [[ $way == without-xlib ]]; then
        what+=", without Xlib"
        run=(env HIDDEN_LIBRARY=libX11.so.6 HIDDEN_ONLY_LOADED=1 LD_PRELOAD="$work/hide_library.so")
    fi
    mkdir "$way" && cd "$way"
    mkfifo keys
    ASAN_OPTIONS="$window_asan_options" "${run[@]}" "$drovik" "$data" <keys >stdout.txt 2>&1 &
    drovik_pid=$!
    exec 3>keys
    window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
    [[ -n $window_id ]] || fail "$what: no window named drovik"
    xdotool windowfocus --sync "$window_id"
    xdotool key --window "$window_id" n d
    wait_for_pages 1 || fail "$what: the window's D wrote no page"
    printf 'ad' >&3
    wait_for_pages 2 || fail "$what: the pipe's D wrote no page"
    xdotool key --window "$window_id" l d
    wait_for_pages 3 || fail "$what: the window's second D wrote no page"
    exec 3>&-
    wait_for_drovik "$what, the end of the pipe"
    [[ $drovik_status == 0 ]] || fail "$what: status $drovik_status"
    cmp -s drovik.ps ../offscreen-both/drovik.ps || fail "$what: drovik.ps differs from the off-screen one"
    cd ..
done

# A terminal on standard input beside the window is left alone: its bytes are
# no keys and its settings stay; the window's keys act.
mkdir terminal && cd terminal
ASAN_OPTIONS="$window_asan_options" timeout 60 python3 - "$drovik" "$data" <<'PYTHON' ||
import os, pty, subprocess, sys, termios, time
master, terminal = pty.openpty()
before = termios.tcgetattr(terminal)
drovik = subprocess.Popen(sys.argv[1:], stdin=terminal, stdout=subprocess.DEVNULL)
found = subprocess.run(['timeout', '20', 'xdotool', 'search', '--sync', '--onlyvisible', '--name', '^drovik$'],
                       capture_output=True, text=True).stdout.split()
if not found:
    drovik.kill()
    sys.exit('no window named drovik')
os.write(master, b'dq\n')
time.sleep(0.5)
if drovik.poll() is not None or os.path.exists('drovik.ps'):
    drovik.kill()
    sys.exit("the terminal's bytes acted as keys")
if termios.tcgetattr(terminal) != before:
    drovik.kill()
    sys.exit('the terminal was switched')
subprocess.run(['xdotool', 'windowfocus', '--sync', found[0]])
subprocess.run(['xdotool', 'key', '--window', found[0], 'd', 'q'])
status = drovik.wait(timeout=10)
if status != 0 or not os.path.exists('drovik.ps'):
    sys.exit('the window keys D and Q: status %d, drovik.ps %s' % (status, os.path.exists('drovik.ps')))
PYTHON
    fail "keys beside a terminal"
cd ..

finish "all window key checks passed"
