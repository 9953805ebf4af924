#!/usr/bin/env bash
# The key loop end to end through the real binary off-screen: keys come from
# standard input, D writes PostScript pages, Q or the end of input ends.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
b="$source_dir/examples/0882-resid-30s.cmp"

pages() {
    [[ -f drovik.ps ]] && grep -c '^showpage$' drovik.ps || echo 0
}

# run NAME KEYS ARGS...: types the keys into a fresh run in an empty
# drovik.ps; checks status 0 and the version line last.
run() {
    local name=$1 keys=$2
    shift 2
    rm -f drovik.ps
    printf "$keys" | "$drovik" "$@" >stdout.txt 2>stderr.txt
    local status=$?
    [[ $status == 0 ]] || fail "$name: status $status"
    [[ $(tail -n 1 stdout.txt) == "Version date: 06/12/94" ]] || fail "$name: no version line at the end"
    # The example files' "*" values are reported on standard error; only the
    # dump's own messages would be wrong here.
    grep -q plt_dump_screen stderr.txt && fail "$name: $(grep plt_dump_screen stderr.txt)"
}

# page N: the rows of page N (from 1) of drovik.ps, without the definitions.
page() {
    awk -v want="$1" '/^\/Lines \[$/ {n++} n == want && /^</' drovik.ps
}

# The status and the page count of a key sequence.
while IFS='|' read -r name keys want_pages; do
    run "$name" "$keys" "$a" "$b"
    [[ $(pages) == "$want_pages" ]] || fail "$name: $(pages) pages, want $want_pages"
done <<'CASES'
two steps and a dump|nnd|1
three dumps between steps|dndnd|3
Q ends the loop|dqd|1
lower and upper case q|dQd|1
end of input ends the loop|dd|2
no keys at all||0
escape, enter and function keys do nothing|\033\r\0\073\0\107\0\117d|1
CASES

# A step changes the legend, so the pages before and after N differ.
run "pages after steps" 'dnd' "$a" "$b"
page 1 >first.txt; page 2 >after_n.txt
[[ $(wc -l <first.txt) == 480 ]] || fail "first page has $(wc -l <first.txt) rows"
cmp -s first.txt after_n.txt && fail "the page after N equals the first"

# Keys that act alike give the same page. A selection redraws only the panels
# and their legend strips, and flag squares may reach just outside them, so
# screens reached along different ways are compared without the flag labels.
same_page() {
    local name=$1 keys=$2 other=$3
    shift 3
    run "$name" "$keys" "$@" "$a" "$b"; page 1 >one.txt
    run "$name" "$other" "$@" "$a" "$b"; page 1 >two.txt
    cmp -s one.txt two.txt || fail "$name: pages differ"
}
same_page "N then P is F" 'npd' 'fd' -NOMARK
same_page "L then F is F" 'lfd' 'fd' -NOMARK
same_page "Right as console bytes acts as N" 'nd' '\0\115d'
same_page "Up acts as N" 'nd' '\0\110d'
same_page "Right as a terminal sequence acts as N" 'nd' '\033[Cd'
same_page "Left acts as P" 'nnpd' 'nn\0\113d'
same_page "Down acts as P" 'nnpd' 'nn\0\120d'
same_page "Upper case acts alike" 'nnpd' 'NNPd'
same_page "Home and End do nothing" 'd' '\0\107\0\117d'
same_page "M twice gives back the first screen" 'd' 'mmd'
same_page "A then P returns to the SV before A" 'nnd' 'nnapd' -NOMARK
run "M" 'md' "$a" "$b"; page 1 >marks_off.txt
run "M" 'd' "$a" "$b"; page 1 >marks_on.txt
cmp -s marks_off.txt marks_on.txt && fail "M does not take the flag labels away"
cmp -s marks_off.txt <(run "-NOMARK" 'd' -NOMARK "$a" "$b"; page 1) || fail "M is not -NOMARK"

# -ALL at start is the key A pressed first.
run "A key" 'ad' "$a" "$b"; page 1 >key_a.txt
run "-ALL" 'd' -ALL "$a" "$b"; page 1 >option_all.txt
cmp -s key_a.txt option_all.txt || fail "-ALL differs from the key A"

# A file left by an earlier run is extended; -RMPS starts it afresh.
rm -f drovik.ps
"$drovik" -DUMP -QUIT "$a" </dev/null >/dev/null
"$drovik" -DUMP -QUIT "$a" </dev/null >/dev/null
[[ $(pages) == 2 ]] || fail "a second run does not append: $(pages) pages"
[[ $(grep -c '^%!$' drovik.ps) == 1 ]] || fail "the appended page repeats the header"
[[ $(grep -c 'settransfer' drovik.ps) == 1 ]] || fail "the appended page repeats the transfer"
"$drovik" -RMPS -DUMP -QUIT "$a" </dev/null >/dev/null
[[ $(pages) == 1 && $(head -n 1 drovik.ps) == "%!" ]] || fail "-RMPS does not start afresh"
"$drovik" -RMPS -QUIT "$a" </dev/null >/dev/null
[[ -e drovik.ps ]] && fail "-RMPS leaves drovik.ps"

# Colour and mono image lines.
"$drovik" -DUMP -QUIT "$a" </dev/null >/dev/null
grep -qx '640 480 4 \[640 0 0 -480 0 480\] {get_array inc_k} image' drovik.ps || fail "colour image line"
rm -f drovik.ps
"$drovik" -MONO -DUMP -QUIT "$a" </dev/null >/dev/null
grep -qx '640 480 1 \[640 0 0 -480 0 480\] {get_array inc_k} image' drovik.ps || fail "mono image line"
[[ $(page 1 | awk '{print length($0)}' | sort -u) == 162 ]] || fail "mono rows are not 160 digits"
grep -q $'\r' drovik.ps && fail "carriage returns in drovik.ps"

# A drovik.ps that cannot be written: the message, and the run goes on.
rm -f drovik.ps
mkdir drovik.ps
printf 'dnd' | "$drovik" "$a" >stdout.txt 2>stderr.txt
status=$?
[[ $status == 0 ]] || fail "unopenable drovik.ps: status $status"
[[ $(cat stderr.txt) == $'Could not open drovik.ps in plt_dump_screen\nCould not open drovik.ps in plt_dump_screen' ]] ||
    fail "unopenable drovik.ps: stderr $(cat stderr.txt)"
rmdir drovik.ps
# A file size limit (its signal ignored) stops the page part-way, as a full disk does.
(trap '' XFSZ; ulimit -f 100; printf 'd' | "$drovik" "$a" >stdout.txt 2>stderr.txt)
status=$?
[[ $status == 0 ]] || fail "full disk: status $status"
[[ $(cat stderr.txt) == 'Could not write drovik.ps in plt_dump_screen' ]] || fail "full disk: stderr $(cat stderr.txt)"
rm -f drovik.ps

# The signals held while a page is written are let through again: a run
# whose keys have not ended is still ended by SIGTERM after a dump.
rm -f drovik.ps
mkfifo keys.fifo
"$drovik" "$a" <keys.fifo >stdout.txt 2>stderr.txt &
pid=$!
exec {keys}>keys.fifo
printf 'd' >&"$keys"
for _ in $(seq 100); do
    [[ $(pages) == 1 ]] && break
    sleep 0.1
done
kill -TERM "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { fail "SIGTERM after a dump: the run goes on"; kill -KILL "$pid"; }
wait "$pid"
status=$?
exec {keys}>&-
[[ $status == 143 ]] || fail "SIGTERM after a dump: status $status, want 143"
rm -f drovik.ps keys.fifo

finish "all key loop checks passed"
