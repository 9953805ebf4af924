#!/usr/bin/env bash
# An SV typed by number or name and Enter, and the colour key, through the
# real binary off-screen with the keys on standard input: a typed SV gives the
# page of the same SV reached with N, an unknown or cancelled entry changes
# nothing, and -KEY starts with what K gives.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
b="$source_dir/examples/0882-resid-30s.cmp"

# page KEYS OUT ARGS...: the rows of the one page that the keys write, into OUT.
page() {
    local keys=$1 out=$2
    shift 2
    rm -f drovik.ps
    printf "$keys" | "$drovik" "$@" "$a" "$b" >/dev/null 2>&1 || fail "$keys: status $?"
    awk '/^</' drovik.ps >"$out"
}

# same KEYS OTHER ARGS...: true when both give the same page.
same() {
    local keys=$1 other=$2
    shift 2
    page "$keys" one.txt "$@"
    page "$other" two.txt "$@"
    cmp -s one.txt two.txt
}

# SV 22 is the eleventh SV of the first file. Steps with N leave the flag
# squares of earlier SVs just outside the panels, so those pages are compared
# without flag labels.
while IFS='|' read -r name keys same_as option; do
    same "$keys" "$same_as" $option || fail "$name: the pages differ"
done <<'CASES'
22 Enter is SV 22|22\rd|nnnnnnnnnnd|-NOMARK
G22 Enter is SV 22|G22\rd|nnnnnnnnnnd|-NOMARK
a line end is Enter|g22\nd|22\rd|
an absent SV leaves the screen|n21\rd|nd|
a name of another system is absent|R22\rd|d|
Esc cancels|22\033d|d|
Backspace on an empty entry cancels|2\b\b\rd|d|
Enter alone does nothing|\r\n\rd|d|
a key of its own ends the entry and acts|22nd|nd|
an unfinished entry is not on the page: D ends it first|22d|d|
CASES

same '22\rd' 'd' && fail "22 Enter changes nothing"

# The colour key: -KEY is K pressed first, -MONO is left as it was, K twice
# gives back the page.
# The first SV's colour is white, so every SV is shown.
page 'ad' one.txt -KEY
page 'kad' two.txt
cmp -s one.txt two.txt || fail "-KEY differs from K"
same 'kad' 'ad' && fail "K changes nothing"
same 'kkad' 'ad' || fail "K twice is not the first page"
same 'kad' 'ad' -MONO || fail "K changes a -MONO page"

finish "all SV entry and colour key checks passed"
