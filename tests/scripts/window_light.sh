#!/usr/bin/env bash
# The window is light: it loads no GL library and runs on at most four
# threads, on an X server with GLX and MIT-SHM and on one without either (as
# over ssh -X), where it opens and shows the same picture; Q closes it.
# Usage: window_light.sh <path-to-drovik> <source-dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
for tool in Xvfb xdotool xwd; do
    command -v "$tool" >/dev/null || { echo "window_light: $tool is missing; skipped"; exit 77; }
done
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"

# The pixels of an xwd picture, without its header (which names the window).
pixels() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
sys.stdout.buffer.write(data[fields[0] + 12 * fields[19]:])
PY
}

for server in full bare; do
    options=()
    [[ $server == bare ]] && options=(-extension GLX -extension MIT-SHM)
    start_virtual_display "${options[@]}"
    ASAN_OPTIONS="$window_asan_options" "$drovik" "$data" </dev/null >"$server.out" 2>"$server.err" &
    drovik_pid=$!
    window_id=$(timeout 10 xdotool search --sync --onlyvisible --name '^drovik$' | head -1)
    if [[ -z $window_id ]]; then
        fail "$server: no window: $(head -c 500 "$server.err")"
    else
        sleep 0.5
        gl=$(grep -E 'libGL|libEGL|_dri\.so|libgallium|libLLVM' "/proc/$drovik_pid/maps" | awk '{print $6}' | sort -u)
        [[ -z $gl ]] || fail "$server: the window loaded GL: $gl"
        threads=$(awk '/^Threads:/ {print $2}' "/proc/$drovik_pid/status")
        ((threads <= 4)) || fail "$server: the window runs on $threads threads"
        xwd -silent -id "$window_id" >"$server.xwd"
        pixels "$server.xwd" >"$server.pixels"
        xdotool key --window "$window_id" q 2>/dev/null
    fi
    wait_for_drovik "$server"
    [[ $drovik_status == 0 ]] || fail "$server: Q ended the run with status $drovik_status"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
[[ -s full.pixels ]] && ! cmp -s full.pixels bare.pixels && fail "the two servers show different pictures"
finish "window_light: all passed"
