# Sourced by the window tests: starts a virtual X display for them.
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"

# start_virtual_display [XVFB_OPTIONS...]: starts Xvfb on a free display number
# of its own choosing (1280 x 1024, 24 bits, with the options), waits until it is up, sets xvfb_pid for the
# caller's clean-up, points DISPLAY at it and leaves SDL free to pick its X11
# driver. Ends the script when Xvfb does not start. Works in the current directory.
start_virtual_display() {
    # Xvfb writes the display number it chose to fd 3.
    rm -f display.txt
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>display.txt >xvfb.log 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s display.txt ]] && break
        sleep 0.1
    done
    [[ -s display.txt ]] || { cat xvfb.log >&2; echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 display.txt)"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# start_window_test DROVIK SOURCE_DIR: script_setup, with the program
# (drovik_pid) and the display (xvfb_pid) the test starts ended on exit too,
# and no video driver named: a run takes the display's unless it names one.
# Sets window_asan_options, the ASAN_OPTIONS for a run that opens a window.
start_window_test() {
    script_setup "$@"
    unset SDL_VIDEODRIVER
    xvfb_pid=""
    drovik_pid=""
    trap 'end_window_test' EXIT
    # For a run with a window under the sanitizers: the desktop libraries that
    # a window brings in keep memory of their own until the end, and their
    # leaks are not drovik's.
    window_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
end_window_test() {
    # Under set -e too: what has already ended is no failure here.
    [[ -z $drovik_pid ]] || kill "$drovik_pid" 2>/dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null
    rm -rf "$work"
}

# wait_for_end NAME PROGRAM PID: waits up to ten seconds for the process PID
# to end (a failure if it does not, PROGRAM naming it, and then it is killed);
# sets end_status.
wait_for_end() {
    for _ in $(seq 100); do
        kill -0 "$3" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$3" 2>/dev/null; then
        fail "$1: $2 did not end"
        kill "$3"
    fi
    end_status=0
    wait "$3" || end_status=$?
}

# wait_for_drovik NAME: wait_for_end for drovik_pid; sets drovik_status.
wait_for_drovik() {
    wait_for_end "$1" drovik "$drovik_pid"
    drovik_status=$end_status
    drovik_pid=""
}

# Waits until drovik.ps in the current directory holds N whole pages.
wait_for_pages() {
    for _ in $(seq 100); do
        [[ -f drovik.ps && $(grep -c '^grestore$' drovik.ps) == "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}

# require_window_tools: skips the test (status 77) when a tool of the window
# tests is missing.
require_window_tools() {
    for tool in Xvfb xdotool xwd python3; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
    done
}
