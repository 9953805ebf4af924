# Sourced by the window tests: starts a virtual X display for them.
#
# start_virtual_display: starts Xvfb on a free display number of its own
# choosing (1280 x 1024, 24 bits), waits until it is up, sets xvfb_pid for the
# caller's clean-up, points DISPLAY at it and leaves SDL free to pick its X11
# driver. Ends the script when Xvfb does not start. Works in the current directory.
start_virtual_display() {
    # Xvfb writes the display number it chose to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt >xvfb.log 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s display.txt ]] && break
        sleep 0.1
    done
    [[ -s display.txt ]] || { cat xvfb.log >&2; echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 display.txt)"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
