#!/usr/bin/env bash
# What loading files writes, through the real binary: standard output and
# standard error reach a shared pipe in the order a terminal shows them.
set -u
drovik=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_VIDEODRIVER=offscreen
failures=0
cp "$source_dir"/examples/*.cmp .

fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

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

if [[ $failures -ne 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "load_output: all passed"
