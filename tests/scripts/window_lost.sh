#!/usr/bin/env bash
# Losing the display: with drovik's window open under a virtual X display,
# the X server ending, the connection killed (as xkill does) and the window
# destroyed from outside each end drovik with status 1 and the one line
# "drovik: lost the connection to the display" on standard error.
# Usage: window_lost.sh <path-to-drovik> <source-dir>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
start_window_test "$@"
data="$source_dir/examples/0882-range-30s.cmp"

# lose NAME HOW: opens the window on a display of its own, loses it by HOW
# (a command given the window's id) and checks how drovik ended.
lose() {
    local name=$1 how=$2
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
    [[ $(cat stderr.txt) == "drovik: lost the connection to the display" ]] ||
        fail "$name: standard error: $(head -c 2000 stderr.txt)"
    grep -q "Version date" stdout.txt && fail "$name: ended as after Q"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    cd ..
}

end_server() { kill "$xvfb_pid"; }
kill_connection() { xdotool windowkill "$1"; }
destroy_window() { xdotool windowclose "$1"; }

lose "server ended" end_server
lose "connection killed" kill_connection
lose "window destroyed" destroy_window

finish "all lost display checks passed"
