#!/usr/bin/env bash
# A signal that ends the program while -DUMP writes drovik.ps, delivered right
# after the file is created or opened (at its lock, by strace's injection):
# the program ends by it only once the page is whole, so drovik.ps is never
# left empty or cut short.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"

if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "dump_signal: strace cannot trace here; skipped"
    exit 77
fi

dump() { "$drovik" -DUMP -QUIT "$a" </dev/null >/dev/null 2>&1; }
mkdir reference && (cd reference && dump && cp drovik.ps one-page.ps && dump && mv drovik.ps two-pages.ps)
[[ -s reference/one-page.ps ]] || fail "no page without a signal"

for signal in TERM INT HUP; do
    for start in new existing; do
        case=$signal-$start
        mkdir "$case"
        [[ $start == existing ]] && cp reference/one-page.ps "$case/drovik.ps"
        # Run from a shell of its own, whose report of the signal goes nowhere.
        bash -c 'cd "$1" && strace -qq -o /dev/null -e trace=flock -e inject=flock:signal=SIG$2:when=1 \
            "$3" -DUMP -QUIT "$4" </dev/null >/dev/null 2>&1' - "$case" "$signal" "$drovik" "$a" 2>/dev/null
        status=$?
        expected=reference/one-page.ps
        [[ $start == existing ]] && expected=reference/two-pages.ps
        [[ $status -gt 128 ]] || fail "$case: the signal did not end the run (status $status)"
        cmp -s "$case/drovik.ps" "$expected" ||
            fail "$case: drovik.ps is not the whole page(s): $(stat -c %s "$case/drovik.ps" 2>&1) bytes"
    done
done
finish "dump_signal: all passed"
