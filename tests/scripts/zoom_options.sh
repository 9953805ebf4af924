#!/usr/bin/env bash
# -T and -FIT through the real binary: the first page of -T from to (epochs,
# or hh:mm times with -TIME) and of -FIT equals the page of the keys that give
# the same view; a bad span is reported on standard output before the screen
# opens and leaves the page as it was. The 30 s fixture's epochs run from 1
# (12:00) to 41 (12:20), so + shows epochs 11 to 31, 12:05 to 12:15.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
data="$source_dir/tests/fixtures/pass-30s.cmp"

# page NAME KEYS ARGUMENTS...: the first page of drovik.ps in directory NAME,
# written with the keys on standard input and the arguments.
page() {
    local name=$1 keys=$2
    shift 2
    mkdir "$name"
    (cd "$name" && printf "$keys" | "$drovik" "$@" "$data" >stdout.txt 2>&1) || fail "$name: status $?"
    [[ -s $name/drovik.ps ]] || fail "$name: no page"
}
same() { cmp -s "$1/drovik.ps" "$2/drovik.ps" || fail "$1 differs from $2"; }

page keys-zoom '+d'
page option-zoom '' -T 11 31 -DUMP -QUIT
same option-zoom keys-zoom
page keys-clock '+d' -TIME
page option-clock '' -TIME -T 12:05 12:15:00 -DUMP -QUIT
same option-clock keys-clock
page keys-fit 'yd' -ALL
page option-fit '' -FIT -ALL -DUMP -QUIT
same option-fit keys-fit
page keys-both '+yd' -ALL
page option-both '' -t 11 31 -fit -ALL -DUMP -QUIT
same option-both keys-both

# Bad spans: reported, and the whole data shown.
page plain 'd'
for span in "31 11" "50 60" "12:05 12:15" "x 20"; do
    name="bad-${span// /-}"
    page "$name" '' -T $span -DUMP -QUIT
    same "$name" plain
    grep -qx -- "-T value of $span is bad, value unchanged" "$name/stdout.txt" ||
        fail "-T $span: $(printf '%q' "$(cat "$name/stdout.txt")")"
done
# The message comes after the loading messages, before the version line.
[[ $(tail -n 2 "bad-31-11/stdout.txt" | head -n 1) == "-T value of 31 11 is bad, value unchanged" ]] ||
    fail "message not just before the version line: $(printf '%q' "$(cat bad-31-11/stdout.txt)")"

finish "zoom_options: all passed"
