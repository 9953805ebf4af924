#!/usr/bin/env bash
# Files that arrive as streams load as their bytes would from a regular file:
# a pipe, a named pipe and a process substitution give the same messages and
# the same drovik.ps as the regular file under the same name; a large file
# costs no memory of its size.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
data="$source_dir/examples/0882-resid-30s.cmp"

# run DIR COMMAND...: runs a -DUMP -QUIT command in a fresh directory DIR.
run() {
    local dir=$1
    shift
    mkdir -p "$dir"
    (cd "$dir" && "$@" >out.txt 2>err.txt; echo $? >status.txt)
}

# same DIR REFERENCE: the two runs wrote the same messages, status and page.
same() {
    local file
    for file in out.txt err.txt status.txt drovik.ps; do
        if ! cmp -s "$1/$file" "$2/$file"; then
            fail "$1: $file differs from the regular file's"
            [[ $file == *.txt ]] && diff "$2/$file" "$1/$file" | head -n 5
        fi
    done
    [[ $(cat "$1/status.txt") == 0 && -s "$1/drovik.ps" ]] || fail "$1: no page (status $(cat "$1/status.txt"))"
}

run regular-stdin "$drovik" -DUMP -QUIT /dev/stdin <"$data"
run pipe bash -c 'cat "$1" | "$2" -DUMP -QUIT /dev/stdin' _ "$data" "$drovik"
same pipe regular-stdin

# A named pipe and a regular file of the same name.
mkdir -p regular-named fifo
cp "$data" regular-named/data.cmp
run regular-named "$drovik" -DUMP -QUIT data.cmp
mkfifo fifo/data.cmp
cat "$data" >fifo/data.cmp &
run fifo timeout 60 "$drovik" -DUMP -QUIT data.cmp
wait
same fifo regular-named

# A process substitution, and the regular file on the same descriptor.
run substitution bash -c '"$1" -DUMP -QUIT <(cat "$2")' _ "$drovik" "$data"
name=$(sed -n 's/^Will now load file //p' substitution/out.txt)
descriptor=${name#/dev/fd/}
if [[ $descriptor =~ ^[0-9]+$ ]]; then
    run regular-descriptor bash -c 'eval "exec $2<\"\$3\""; "$1" -DUMP -QUIT "/dev/fd/$2"' _ "$drovik" "$descriptor" "$data"
    same substitution regular-descriptor
else
    fail "process substitution: no /dev/fd name in its messages: '$name'"
fi

# A pipe among other files that load side by side, and the same pipe named
# twice: the first name reads it all, as one by one (held to one core).
range="$source_dir/examples/0882-range-30s.cmp"
difference="$source_dir/examples/0882_0520-sd-30s.cmp"
run among-regular "$drovik" -DUMP -QUIT "$range" /dev/stdin "$difference" <"$data"
run among-pipe bash -c 'cat "$1" | "$2" -DUMP -QUIT "$3" /dev/stdin "$4"' _ "$data" "$drovik" "$range" "$difference"
same among-pipe among-regular
if command -v taskset >/dev/null; then
    run twice-one bash -c 'cat "$1" | taskset -c 0 "$2" -DUMP -QUIT /dev/stdin "$3" /dev/stdin' _ "$data" "$drovik" "$range"
    run twice-side bash -c 'cat "$1" | "$2" -DUMP -QUIT /dev/stdin "$3" /dev/stdin' _ "$data" "$drovik" "$range"
    same twice-side twice-one
    grep -q '^First line of data file is empty!$' twice-side/out.txt || fail "a pipe named twice was read twice"
fi

# A stream is read only as far as the reader reads, as a regular file is:
# one that never ends is refused at its first line, and data followed by
# endless text loads as the data alone.
yes | timeout 10 "$drovik" -QUIT /dev/stdin >endless.txt 2>&1
[[ $? == 255 ]] && grep -qx 'File is not COMPACT format, can not read' endless.txt ||
    fail "an endless stream was not refused at its first line: $(head -n 3 endless.txt)"
run data-then-endless bash -c '{ cat "$1"; yes; } | timeout 10 "$2" -DUMP -QUIT /dev/stdin' _ "$data" "$drovik"
same data-then-endless regular-stdin

# A copy that cannot be written (a size limit on files) refuses the stream
# rather than show it half-read.
(trap '' XFSZ; ulimit -f 20; cat "$data" | "$drovik" -QUIT /dev/stdin >no-copy.txt 2>&1; echo $? >no-copy-status.txt)
[[ $(cat no-copy-status.txt) == 255 ]] && [[ $(grep -cx "Could not copy file '/dev/stdin'" no-copy.txt) == 1 ]] &&
    grep -qx 'Read error in data file' no-copy.txt || fail "a stream whose copy failed was not refused: $(tail -n 4 no-copy.txt)"

# A large file read from disk, and the same bytes through a pipe, cost far
# less memory than their size: 96 MB of ignored lines before the data.
{
    echo COMPACT
    echo 'SVS 1:a'
    yes 'KIND a line the reader passes over without keeping it, line after line after line' | head -n 1130000
    printf '1 1\n5\nEND\n'
} >large.cmp
largest_kb() { sed -n 's/^max \([0-9]*\)$/\1/p' "$1"; }
for case in file pipe; do
    if [[ $case == file ]]; then
        /usr/bin/time -f 'max %M' -o "time-$case.txt" "$drovik" -QUIT large.cmp >"out-$case.txt" 2>&1
    else
        cat large.cmp | /usr/bin/time -f 'max %M' -o "time-$case.txt" "$drovik" -QUIT /dev/stdin >"out-$case.txt" 2>&1
    fi
    kb=$(largest_kb "time-$case.txt")
    grep -q '^1 points (1 allocated) and 0 flags for SV1$' "out-$case.txt" || fail "large $case did not load"
    [[ -n $kb && $kb -lt 48000 ]] || fail "large $case: largest resident size ${kb:-?} KB for a 96 MB file"
done

finish "streams: all passed"
