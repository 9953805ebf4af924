#!/usr/bin/env bash
# The program's own ends through the real binary: messages, streams, exit statuses.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"

# expect NAME STATUS STDOUT STDERR -- ARGS...
expect() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    local actual_out actual_err actual_status
    actual_out=$("$drovik" "$@" </dev/null 2>stderr.txt)
    actual_status=$?
    actual_err=$(cat stderr.txt)
    if [[ $actual_status != "$status" || $actual_out != "$out" || $actual_err != "$err" ]]; then
        fail "$name: status $actual_status (want $status)"
        echo "  stdout: $(printf '%q' "$actual_out")"
        echo "  want:   $(printf '%q' "$out")"
        echo "  stderr: $(printf '%q' "$actual_err")"
        echo "  want:   $(printf '%q' "$err")"
    fi
}

no_files=$'No files to plot\nVersion date: 06/12/94'

expect "no arguments" 255 "$no_files" "" --
expect "options only" 255 $'Smoothing: Averaging every 5 points\nUnknown flag -FOO found\n-S value of 0 is bad, value unchanged\n'"$no_files" "" -- -s 5 -foo -S abc
expect "file that cannot be opened" 255 "$no_files" "Could not open file 'missing.cmp'" -- missing.cmp
mkdir folder.cmp
expect "a directory is no file" 255 "$no_files" "Could not open file 'folder.cmp'" -- folder.cmp

# An argument with a minus sign is an option even when such a file exists.
cp "$source_dir/examples/0882-resid-30s.cmp" ./-x.cmp
expect "minus file" 255 $'Unknown flag -X.CMP found\n'"$no_files" "" -- -x.cmp

# A -S value is never opened as a file, even when one of that name exists.
cp "$source_dir/examples/0882-resid-30s.cmp" ./5
expect "value not a file" 255 $'Smoothing: Averaging every 5 points\n'"$no_files" "" -- -S 5

# -RMPS deletes drovik.ps at once, before any file is loaded; a missing one is fine.
echo old >drovik.ps
expect "rmps" 255 "$no_files" "" -- -RMPS
[[ -e drovik.ps ]] && fail "rmps: drovik.ps still there"
expect "rmps without file" 255 "$no_files" "" -- -rmps
mkdir drovik.ps
expect "rmps and a directory" 255 "$no_files" "" -- -RMPS
[[ -d drovik.ps ]] || fail "rmps: a directory named drovik.ps was removed"
rmdir drovik.ps

# A file that loads: the run ends normally with -QUIT and prints the version line last.
"$drovik" -QUIT "$source_dir/examples/0882-resid-30s.cmp" </dev/null >out.txt 2>err.txt
status=$?
if [[ $status != 0 ]] || [[ $(tail -n 1 out.txt) != "Version date: 06/12/94" ]]; then
    fail "quit run: status $status, last line '$(tail -n 1 out.txt)'"
fi

# Three files of which the second cannot be opened: the other two load.
"$drovik" -QUIT "$source_dir/examples/0882-resid-30s.cmp" nothing.cmp \
    "$source_dir/examples/0882-range-30s.cmp" </dev/null >out.txt 2>err.txt
if [[ $(grep -c '^Will now load file' out.txt) != 2 ]] || [[ $(cat err.txt) != *"Could not open file 'nothing.cmp'"* ]]; then
    fail "three files: $(grep '^Will now load' out.txt)"
fi

# The graphics device does not open: three lines and status 1.
SDL_VIDEODRIVER=no-such-driver "$drovik" -QUIT "$source_dir/examples/0882-resid-30s.cmp" \
    </dev/null >out.txt 2>err.txt
status=$?
tail -n 3 out.txt >last.txt
if [[ $status != 1 ]] || [[ $(sed -n 1p last.txt) != "Error opening graphics driver." ]] ||
   [[ $(sed -n 2p last.txt) != "Graphics error: "* ]] ||
   [[ $(sed -n 3p last.txt) != "bgi graphics drivers must be in current directory" ]]; then
    fail "graphics failure: status $status"; cat out.txt
fi

finish "driver_exit: all passed"
