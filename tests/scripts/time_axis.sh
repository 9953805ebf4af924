#!/usr/bin/env bash
# -TIME and -XTOGETHER through the real binary: the flag list's time field
# from the header times of a COMPACT and a COMPACT3 file, files without
# times, and the help text.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
cp "$source_dir"/examples/0882-resid-30s.cmp "$source_dir"/tests/fixtures/flaglist-first.cmp .

# The example's two jumps, G18 at 10:25:00 and G26 at 09:05:00 on 2020-12-01,
# in any case of the options; a file without times keeps its four fields.
listing=$'0882-resid-30s.cmp\tSV18\t539\tJ\t2020-12-01T10:25:00.0
0882-resid-30s.cmp\tSV26\t379\tJ\t2020-12-01T09:05:00.0
flaglist-first.cmp\tSV05\t7\tX'
out=$("$drovik" -time -xtogether -FLAGLIST -QUIT 0882-resid-30s.cmp flaglist-first.cmp </dev/null 2>/dev/null)
status=$?
[[ $status == 0 ]] || fail "listing run: status $status"
[[ $(grep $'\t' <<<"$out" | head -n 3) == "$listing" ]] ||
    fail "listing: $(printf '%q' "$(grep $'\t' <<<"$out")")"
grep -q "Unknown flag" <<<"$out" && fail "options not known: $(printf '%q' "$out")"

# A COMPACT3 file's times come from its GPS_START_TIME line and the step of
# its seconds: G28's flag at 1905 s after 16:01:40.
real="$source_dir/../shared/data/layouts/qc-multipath-real.compact3"
if [[ -r $real ]]; then
    out=$("$drovik" -TIME -FLAGLIST -QUIT "$real" </dev/null 2>/dev/null)
    [[ $(grep $'\tG28\t' <<<"$out") == "$real"$'\tG28\t382\tS\t2013-05-16T16:33:25.0' ]] ||
        fail "COMPACT3 times: $(printf '%q' "$(grep $'\tG28\t' <<<"$out")")"
fi

# Without -TIME the four fields stay.
out=$("$drovik" -XTOGETHER -FLAGLIST -QUIT 0882-resid-30s.cmp </dev/null 2>/dev/null)
[[ $(grep $'\t' <<<"$out" | head -n 1) == $'0882-resid-30s.cmp\tSV18\t539\tJ' ]] ||
    fail "four fields: $(printf '%q' "$(grep $'\t' <<<"$out")")"

# The new options are listed by -HELP.
out=$("$drovik" -HELP)
for option in -TIME -XTOGETHER; do
    grep -q -- "^  $option " <<<"$out" || fail "-HELP does not list $option"
done

finish "time_axis: all passed"
