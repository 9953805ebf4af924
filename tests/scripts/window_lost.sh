#!/usr/bin/env bash
# Losing the display: with drovik's window open under a virtual X display,
# the X server ending, the connection killed (as xkill does) and the window
# destroyed from outside (or the window told so) each end drovik with status 1
# and the one line "drovik: lost the connection to the display" on standard
# error; an error about another window's id lets the run go on.
# Usage: window_lost.sh <path-to-drovik> <source-dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
for tool in Xvfb xdotool cc; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"
cc -o send_close "$source_dir/tests/tools/send_close.c" -lX11

# lose NAME HOW [FIRST_LINE]: opens the window on a display of its own, loses
# it by HOW (a command given the window's id) and checks how drovik ended:
# status 1 and the lost display's line alone, or FIRST_LINE first.
lose() {
    local name=$1 how=$2 first_line=${3:-}
    mkdir "$name" && cd "$name" || return
    start_virtual_display
    ASAN_OPTIONS="$window_asan_options" "$drovik" "$data" </dev/null >stdout.txt 2>stderr.txt &
    drovik_pid=$!
    local window_id
    window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
    if [[ -n $window_id ]]; then
        $how "$window_id"
    else
        fail "$name: no window named drovik"
    fi
    wait_for_drovik "$name"
    [[ $drovik_status == 1 ]] || fail "$name: status $drovik_status, expected 1"
    if [[ -z $first_line ]]; then
        [[ $(cat stderr.txt) == "drovik: lost the connection to the display" ]] ||
            fail "$name: standard error: $(head -c 2000 stderr.txt)"
    else
        [[ $(head -n 1 stderr.txt) == "$first_line" ]] || fail "$name: standard error: $(head -c 2000 stderr.txt)"
    fi
    grep -q "Version date" stdout.txt && fail "$name: ended as after Q"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    cd ..
}

end_server() { kill "$xvfb_pid"; }
kill_connection() { xdotool windowkill "$1"; }
destroy_window() { xdotool windowclose "$1"; }
# There a request about the window that is gone ends the run first; here the
# event alone tells.
tell_destroyed() { "$work/send_close" "$1" destroyed; }

lose "server ended" end_server
lose "connection killed" kill_connection
lose "window destroyed" destroy_window
lose "window told it was destroyed" tell_destroyed

# A drag from a window that is none makes drovik's request for its types fail
# with a BadWindow error about that other window: the run goes on, and the
# close that follows ends it as Q does.
mkdir "another window" && cd "another window" || exit 1
start_virtual_display
ASAN_OPTIONS="$window_asan_options" "$drovik" "$data" </dev/null >stdout.txt 2>stderr.txt &
drovik_pid=$!
window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^drovik$' | head -n 1)
if [[ -n $window_id ]]; then
    "$work/send_close" "$window_id" drag-from 0x3fffff0
    "$work/send_close" "$window_id"
else
    fail "another window's error: no window named drovik"
fi
wait_for_drovik "another window's error"
[[ $drovik_status == 0 ]] || fail "another window's error: status $drovik_status, expected 0"
[[ ! -s stderr.txt ]] || fail "another window's error: standard error: $(head -c 2000 stderr.txt)"
grep -q "Version date" stdout.txt || fail "another window's error: did not end as after Q"
cd ..

finish "all lost display checks passed"
