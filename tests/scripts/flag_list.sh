#!/usr/bin/env bash
# -FLAGLIST through the real binary: one line per flag after every file has
# loaded, in file, trace and point order, and nothing without the option.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
cp "$source_dir"/tests/fixtures/{flaglist-first,flaglist-second,axes-two-svs}.cmp .

# The second file's flags come after the first's; within the first, SV05's flag
# at epoch 7 comes before SV12's at epoch 3 (trace order), and a token with two
# flags gives two lines in the order they were read. A file without flags adds none.
listing=$'flaglist-first.cmp\tSV05\t7\tX
flaglist-first.cmp\tSV12\t3\tR
flaglist-first.cmp\tSV27\t4\tJ
flaglist-first.cmp\tSV27\t5\tS
flaglist-second.cmp\tSV03\t2\tA
flaglist-second.cmp\tSV03\t2\tB'

out=$("$drovik" -flaglist -QUIT flaglist-first.cmp axes-two-svs.cmp flaglist-second.cmp </dev/null 2>/dev/null)
status=$?
[[ $status == 0 ]] || fail "listing run: status $status"
# The listing stands after every loading message, just before the version line.
[[ $(tail -n 7 <<<"$out") == "$listing"$'\nVersion date: 06/12/94' ]] ||
    fail "listing: $(printf '%q' "$(tail -n 7 <<<"$out")")"
[[ $(grep -c $'\t' <<<"$out") == 6 ]] || fail "listing: tab lines elsewhere in $(printf '%q' "$out")"

# Without the option there is no listing; with no file loaded there is nothing to list.
out=$("$drovik" -QUIT flaglist-first.cmp flaglist-second.cmp </dev/null 2>/dev/null)
grep -q $'\t' <<<"$out" && fail "no option: a listing line in $(printf '%q' "$out")"
out=$("$drovik" -FLAGLIST missing.cmp </dev/null 2>/dev/null)
status=$?
[[ $status == 255 && $out == $'No files to plot\nVersion date: 06/12/94' ]] ||
    fail "no file: status $status, $(printf '%q' "$out")"

finish "flag_list: all passed"
