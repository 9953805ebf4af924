#!/usr/bin/env bash
# Off-screen with a terminal on standard input: the window probe switches the
# terminal to unechoed input of single bytes (Enter arriving as 13) while it
# reads keys, and puts it back exactly as it was when it ends by Q, by the
# terminal's Ctrl+C, or by SIGTERM, SIGHUP or SIGQUIT; Ctrl+Z gives the
# terminal back while stopped and takes it again on resuming.
# Usage: window_terminal.sh <path-to-drovik> <source-dir>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"

probe="$(cd "$(dirname "$1")" && pwd)/window_probe"
[[ -x "$probe" ]] || { echo "no window probe at $probe" >&2; exit 1; }
script_setup "$@"
ulimit -c 0  # SIGQUIT would otherwise leave a core file

timeout 120 python3 - "$probe" <<'PY'
import fcntl, os, pty, select, signal, subprocess, sys, termios, time

probe = sys.argv[1]
environment = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
failures = []

def make_controlling_terminal():
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)

# Byte by byte from the pipe itself: a buffered reader could hold the next line
# where select does not see it.
def read_line(stream, seconds=5):
    line = b""
    deadline = time.time() + seconds
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([stream], [], [], max(0, deadline - time.time()))
        if not ready:
            return None
        byte = os.read(stream.fileno(), 1)
        if not byte:
            break
        line += byte
    return line.decode().strip()

def wait_until(condition, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return False

def key_mode(attributes):
    local = attributes[3]
    return not (local & termios.ICANON) and not (local & termios.ECHO)

def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]

# ending: "q", "ctrl-c", a signal number, or "stop" (Ctrl+Z, resume, then q).
def run(name, ending, expected_status):
    master, slave = pty.openpty()
    before = termios.tcgetattr(slave)
    controlling = ending == "ctrl-c"
    probe_process = subprocess.Popen(
        [probe], stdin=slave, stdout=subprocess.PIPE, bufsize=0, env=environment,
        start_new_session=controlling,
        preexec_fn=make_controlling_terminal if controlling else None)
    def check(condition, what):
        if not condition:
            failures.append(f"{name}: {what}")
    check(read_line(probe_process.stdout) == "off-screen", "did not start off-screen")
    check(wait_until(lambda: key_mode(termios.tcgetattr(slave))),
          "terminal not switched to unechoed single-byte input")
    switched = termios.tcgetattr(slave)
    check(switched[6][termios.VMIN] == 1 and switched[6][termios.VTIME] == 0, "VMIN/VTIME")
    os.write(master, b"n\r")
    check([read_line(probe_process.stdout), read_line(probe_process.stdout)] == ["110", "13"],
          "keys n and Enter not read as 110 and 13")
    if ending == "q":
        os.write(master, b"q")
    elif ending == "ctrl-c":
        os.write(master, b"\x03")
    elif ending == "stop":
        probe_process.send_signal(signal.SIGTSTP)
        check(wait_until(lambda: process_state(probe_process.pid) == "T"), "did not stop")
        check(termios.tcgetattr(slave) == before, "terminal not given back while stopped")
        probe_process.send_signal(signal.SIGCONT)
        check(wait_until(lambda: key_mode(termios.tcgetattr(slave))),
              "terminal not taken again on resuming")
        os.write(master, b"p")
        check(read_line(probe_process.stdout) == "112", "key after resuming not read")
        os.write(master, b"q")
    else:
        probe_process.send_signal(ending)
    try:
        status = probe_process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        probe_process.kill()
        status = probe_process.wait()
        failures.append(f"{name}: did not end")
    check(status == expected_status, f"status {status}, expected {expected_status}")
    check(termios.tcgetattr(slave) == before, "terminal not restored")
    os.close(master)
    os.close(slave)

run("q", "q", 0)
run("Ctrl+C", "ctrl-c", -signal.SIGINT)
run("SIGTERM", signal.SIGTERM, -signal.SIGTERM)
run("SIGHUP", signal.SIGHUP, -signal.SIGHUP)
run("SIGQUIT", signal.SIGQUIT, -signal.SIGQUIT)
run("Ctrl+Z", "stop", 0)
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "terminal checks passed"
