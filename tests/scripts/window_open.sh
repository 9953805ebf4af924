#!/usr/bin/env bash
# The window and the off-screen mode, with the window probe (a program that
# draws known shapes and prints the keys it reads):
#  - under a virtual X display: the window "drovik" at twice 640 x 480 on a
#    1280 x 1024 desktop, its pixels in the display colours, the picture kept
#    centred when the window is made smaller, keys as the console gives them,
#    closing the window ending the probe as Q with status 0;
#  - without a display, and with SDL_VIDEODRIVER=offscreen: keys from a pipe,
#    the end of input as Q, and no input at all ending at once;
#  - with a video driver asked for that SDL cannot start: a failed start.
# Usage: window_open.sh <path-to-drovik> <source-dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"

probe="$(cd "$(dirname "$1")" && pwd)/window_probe"
[[ -x "$probe" ]] || { echo "no window probe at $probe" >&2; exit 1; }
for tool in Xvfb xdotool xwd python3 cc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 77; }
done
start_window_test "$@"
# The probe stands where drovik would: it too is ended on exit.
probe_pid=""
trap '[[ -z $probe_pid ]] || kill "$probe_pid" 2>/dev/null || true; end_window_test' EXIT

expect_output() {  # name, file, expected words
  local got
  got=$(tr '\n' ' ' <"$2" | sed 's/ $//')
  [[ "$got" == "$3" ]] || fail "$1: printed '$got', expected '$3'"
}

# --- off-screen -----------------------------------------------------------
printf 'n\0\x4d\e[Aq' | timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" >piped.txt ||
  fail "off-screen run with keys from a pipe ended with status $?"
expect_output "off-screen keys" piped.txt "off-screen 110 0 77 0 72 113 closed"

printf 'nN' | timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" >ended.txt ||
  fail "off-screen run to the end of input ended with status $?"
expect_output "end of input" ended.txt "off-screen 110 78 81 closed"

timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" </dev/null >empty.txt ||
  fail "off-screen run without input ended with status $?"
expect_output "no input" empty.txt "off-screen 81 closed"

# A display driver asked for by name that SDL cannot start: the device did
# not open, with SDL's reason.
status=0
printf 'q' | timeout 10 env SDL_VIDEODRIVER=no-such-driver "$probe" >refused.txt || status=$?
[[ $status -eq 1 ]] || fail "unknown SDL_VIDEODRIVER: status $status, expected 1"
grep -q '^error .' refused.txt || fail "unknown SDL_VIDEODRIVER: no reason given: $(cat refused.txt)"

# --- the virtual display --------------------------------------------------
start_virtual_display

cc -o send_close "$source_dir/tests/tools/send_close.c" -lX11

# A display named but SDL told to draw off-screen.
printf 'q' | timeout 10 env SDL_VIDEODRIVER=offscreen "$probe" >told.txt ||
  fail "SDL_VIDEODRIVER=offscreen run ended with status $?"
expect_output "SDL_VIDEODRIVER=offscreen" told.txt "off-screen 113 closed"

# Starts the probe in a window; sets probe_pid and window_id once the picture
# is shown (the probe prints "window" after presenting it).
# Under the sanitizers the desktop's own libraries (the session bus, X
# extensions that SDL unloads at its end) leave blocks behind that are not
# drovik's; leak checks stay on for the off-screen runs above.
start_in_window() {
  ASAN_OPTIONS="$window_asan_options" "$probe" >"$1" 2>"$1.err" </dev/null &
  probe_pid=$!
  window_id=$(timeout 10 xdotool search --sync --onlyvisible --name '^drovik$' | head -1)
  for _ in $(seq 100); do
    grep -q . "$1" && break
    sleep 0.1
  done
}

# Waits for the probe to end; fails unless it ends with status 0 in time.
wait_for_probe() {
  wait_for_end "$1" "the probe" "$probe_pid"
  probe_pid=""
  [[ $end_status -eq 0 ]] || fail "$1: the probe ended with status $end_status: $(head -c 2000 "$2.err")"
}

# Checks pixels of the window: each argument is x,y,RRGGBB in window pixels.
check_pixels() {
  local what="$1"
  shift
  xwd -silent -id "$window_id" >shot.xwd
  python3 - shot.xwd "$@" <<'PY' || fail "$what: window pixels"
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, depth, width, height = fields[0], fields[3], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks, colour_count = fields[14:17], fields[19]
if bits_per_pixel != 32:
    sys.exit(f"unexpected {bits_per_pixel} bits per pixel")
start = header_size + 12 * colour_count
def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift
bad = 0
print(f"window picture {width} x {height}")
for check in sys.argv[2:]:
    x, y, want = check.split(",")
    x, y = int(x), int(y)
    offset = start + y * bytes_per_line + 4 * x
    value = int.from_bytes(data[offset:offset + 4], "little" if byte_order == 0 else "big")
    got = "%02X%02X%02X" % tuple(channel(value, m) for m in masks)
    if got != want.upper():
        print(f"pixel {x},{y}: {got}, expected {want}")
        bad += 1
sys.exit(1 if bad else 0)
PY
}

# The picture at twice its size: screen pixel (x, y) is window pixel (2x, 2y).
start_in_window shown.txt
size=$(xdotool getwindowgeometry "$window_id" | sed -n 's/.*Geometry: //p')
[[ "$size" == "1280x960" ]] || fail "window size is $size, expected 1280x960"
blue=0000AA red=AA0000 yellow=FFFF55 white=FFFFFF black=000000
check_pixels "scaled picture" \
  0,0,$blue 1279,959,$blue 100,100,$blue \
  200,200,$yellow 201,201,$yellow 598,200,$yellow 598,398,$yellow \
  202,202,$red 400,300,$red 596,396,$red 600,402,$blue \
  0,600,$white 1279,601,$white 640,602,$blue

# Made smaller, the picture shrinks to its own size, centred, black around it.
xdotool windowsize "$window_id" 700 500
sleep 0.5
check_pixels "centred picture" \
  0,0,$black 29,9,$black 30,10,$blue 669,489,$blue 670,490,$black 699,499,$black \
  130,110,$yellow 230,160,$red 30,310,$white

xdotool windowfocus --sync "$window_id"
xdotool key n shift+n Right Left Up Down F1 F10 F11 F12 Home End Prior Next Insert Delete \
  Escape Return Tab BackSpace q
wait_for_probe "keys" shown.txt
expect_output "window keys" shown.txt \
  "window 110 78 0 77 0 75 0 72 0 80 0 59 0 68 0 133 0 134 0 71 0 79 0 73 0 81 0 82 0 83 27 13 9 8 113 closed"

# Closing the window (as a window manager asks it to) reads as Q.
start_in_window closing.txt
./send_close "$window_id"
wait_for_probe "closing the window" closing.txt
expect_output "closing the window" closing.txt "window 81 closed"

finish "window and off-screen checks passed"
