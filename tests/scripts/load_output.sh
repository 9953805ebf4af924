#!/usr/bin/env bash
# What loading files writes, through the real binary: standard output and
# standard error reach a shared pipe in the order a terminal shows them, and
# files loaded side by side write exactly what loading them one by one writes
# (the one-by-one run is the same binary held to one core).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
cp "$source_dir"/examples/*.cmp .

# Both streams of a run, merged as a terminal shows them (line feeds only).
on_terminal() {
    script -qec "$(printf '%q ' "$drovik" "$@")" /dev/null </dev/null | tr -d '\r'
}

# Both streams of a run into one pipe.
through_pipe() {
    "$drovik" "$@" </dev/null 2>&1 | cat
}

if ! command -v script >/dev/null; then
    echo "load_output: no 'script' command to run drovik on a terminal; skipped"
    exit 77
fi

files=(-QUIT 0882-resid-30s.cmp missing.cmp 0882-range-30s.cmp)
on_terminal "${files[@]}" >terminal.txt
through_pipe "${files[@]}" >pipe.txt
cmp -s terminal.txt pipe.txt || { fail "order through a pipe differs from a terminal's"; diff terminal.txt pipe.txt | head; }
# The warnings stand under the file they belong to, the missing file between the two.
expected=$'Will now load file 0882-resid-30s.cmp\n19 SV\'s found\nWill now count data points in file\n'
expected+=$'*\'s in data! sv 12\n*\'s in data! sv 31\n'
[[ $(head -n 5 pipe.txt) == "${expected%$'\n'}" ]] || fail "the warnings are not under their file: $(head -n 5 pipe.txt)"
[[ $(grep -A1 -x 'Autoscaling data' pipe.txt | sed -n 2p) == "Could not open file 'missing.cmp'" ]] ||
    fail "the missing file is not reported after the first file"

if [[ $(nproc) -lt 2 ]] || ! command -v taskset >/dev/null; then
    echo "load_output: one core only (or no taskset): files cannot load side by side here; skipped"
    exit 77
fi

# Test files: refused, past the point limit, line ends CR LF.
printf 'KOMPACT\nSVS 1:a\n1 1\n5\n' >refused.cmp
awk 'BEGIN { print "COMPACT"; print "SVS 7:g"; print "1 1"; print "5"; for (i = 1; i < 16383; i++) { print "-1"; print "5" } }' >too-many.cmp
sed 's/$/\r/' 0882-resid-30s.cmp >crlf-resid.cmp
sed 's/$/\r/' 0882-range-30s.cmp >crlf-range.cmp
good=(0882-range-30s.cmp 0882-resid-30s.cmp 0882_0520-sd-30s.cmp)

# same_runs NAME ARGS...: a side-by-side run and a one-by-one run write the
# same to each stream, to a shared pipe and to a terminal, end with the same
# status, and with -DUMP write the same page.
same_runs() {
    local name=$1
    shift
    # Each run writes its page in a directory of its own, beside the files.
    local files=() file
    for file in "$@"; do files+=("../$file"); done
    set -- "${files[@]}"
    local way
    for way in side one; do
        local run=(env "$drovik")
        [[ $way == one ]] && run=(taskset -c 0 "$drovik")
        mkdir -p "$name-$way"
        (
            cd "$name-$way"
            "${run[@]}" -DUMP -QUIT "$@" </dev/null >out.txt 2>err.txt
            echo $? >status.txt
            "${run[@]}" -QUIT "$@" </dev/null 2>&1 | cat >merged.txt
            script -qec "$(printf '%q ' "${run[@]}" -QUIT "$@")" /dev/null </dev/null | tr -d '\r' >terminal.txt
        )
    done
    for file in out.txt err.txt status.txt merged.txt terminal.txt drovik.ps; do
        if [[ -e $name-one/$file || -e $name-side/$file ]] && ! cmp -s "$name-one/$file" "$name-side/$file"; then
            fail "$name: $file differs between side by side and one by one"
            [[ $file == *.txt ]] && diff "$name-one/$file" "$name-side/$file" | head -n 6
        fi
    done
}

same_runs good "${good[@]}" "${good[@]}"
same_runs missing "${good[0]}" missing.cmp "${good[1]}" missing.cmp
same_runs refused "${good[0]}" refused.cmp "${good[2]}"
same_runs limit-first too-many.cmp "${good[@]}"
same_runs limit-middle "${good[0]}" "${good[1]}" too-many.cmp "${good[2]}" refused.cmp
same_runs limit-last "${good[@]}" too-many.cmp
same_runs crlf crlf-resid.cmp "${good[1]}" crlf-range.cmp
same_runs nothing-loads refused.cmp missing.cmp refused.cmp
# A gzip file loads as a stream does, one by one with the files after it; the
# files opened before it load side by side all the same.
gzip -c "${good[2]}" >packed.cmp
same_runs gzip-second "${good[0]}" packed.cmp "${good[1]}" "${good[0]}"
same_runs gzip-third "${good[0]}" "${good[1]}" packed.cmp "${good[2]}"
# Files of about 1 MB (the residuals' epochs twenty times over) load their
# points into regions of their own, side by side as one by one; under a limit
# of address space they come from the heap, and load just the same.
{
    sed -n '1,/^SVS /p' 0882-resid-30s.cmp
    for i in $(seq 20); do sed -n '/^SVS /,$p' 0882-resid-30s.cmp | sed '1d;/^END/d'; done
    echo END
} >large.cmp
same_runs large large.cmp "${good[1]}" large.cmp large.cmp
if ! grep -q __asan_init "$drovik"; then
    mkdir -p large-heap
    (
        cd large-heap && ulimit -v 4000000 &&
            "$drovik" -DUMP -QUIT ../large.cmp "../${good[1]}" ../large.cmp ../large.cmp </dev/null >out.txt 2>err.txt
        echo $? >status.txt
    )
    for file in out.txt err.txt status.txt drovik.ps; do
        cmp -s "large-one/$file" "large-heap/$file" || fail "large files: $file differs under a limit of memory"
    done
fi
# The limit ends the run at that file: nothing of a later file appears.
[[ $(cat limit-middle-side/status.txt) == 255 && $(tail -n 1 limit-middle-side/merged.txt) == "trace x values" ]] ||
    fail "limit in the middle: the run did not end at the full trace: $(tail -n 2 limit-middle-side/merged.txt)"
grep -q "${good[2]}" limit-middle-side/merged.txt && fail "limit in the middle: a later file's messages appeared"
# Nor is a named pipe after it opened, which would wait for a writer.
mkfifo nobody-writes
timeout 10 "$drovik" -QUIT too-many.cmp nobody-writes </dev/null >fifo-after-limit.txt 2>&1
status=$?
[[ $status == 255 && $(tail -n 1 fifo-after-limit.txt) == "trace x values" ]] ||
    fail "limit before a named pipe: status $status, last line $(tail -n 1 fifo-after-limit.txt)"
[[ -s good-side/drovik.ps ]] || fail "good files: no page"
# Many files under a small limit of open files all load, as one by one.
many=()
for i in $(seq 60); do many+=(0882-resid-30s.cmp); done
opened=$(ulimit -n 32 && "$drovik" -QUIT "${many[@]}" </dev/null 2>&1 | grep -c '^Will now load file')
[[ $opened == 60 ]] || fail "many files under a limit of 32 open files: $opened of 60 loaded"
# On six cores twelve files open ahead, and a limit of 12 runs out before them
# (with the standard descriptors alone open: the test runner may leave others).
if [[ $(nproc) -ge 6 ]] && taskset -c 0-5 true 2>/dev/null; then
    opened=$(for fd in {3..11}; do eval "exec $fd>&-"; done
             ulimit -n 12 && taskset -c 0-5 "$drovik" -QUIT "${many[@]}" </dev/null 2>&1 | grep -c '^Will now load file')
    [[ $opened == 60 ]] || fail "many files on six cores under a limit of 12 open files: $opened of 60 loaded"
fi

finish "load_output: all passed"
