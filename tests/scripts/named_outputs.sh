#!/usr/bin/env bash
# Outputs under names of the user's choosing, through the real binary: -PS
# names the PostScript file (and what -RMPS removes), -PNG the prints' prefix
# for -PRINT and the key W; a link or a FIFO under a -PS name is refused as
# one named drovik.ps is; -STRICT ends with status 2 when a named file could
# not be opened or was refused.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
b="$source_dir/examples/0882-resid-30s.cmp"

# -PS and -PNG send the outputs elsewhere; nothing lands under the old names.
mkdir run out
(cd run && printf 'wnwd' | "$drovik" -PS ../out/station.ps -PNG ../out/station -PRINT -DUMP "$a" >/dev/null 2>err.txt)
status=$?
[[ $status == 0 ]] || fail "named outputs: status $status: $(cat run/err.txt)"
[[ -z $(ls run | grep -v err.txt) ]] || fail "named outputs: wrote into the current directory: $(ls run)"
[[ $(cd out && ls | tr '\n' ' ') == "station-001.png station-002.png station-003.png station.ps " ]] ||
    fail "named outputs: out holds $(ls out | tr '\n' ' ')"
[[ $(grep -c '^grestore$' out/station.ps) == 2 ]] || fail "named outputs: station.ps holds $(grep -c '^grestore$' out/station.ps) pages, want 2"
[[ $(head -n 1 out/station.ps) == "%!" ]] || fail "named outputs: station.ps has no header"
cmp -s out/station-001.png out/station-002.png || fail "W at start differs from -PRINT"
cmp -s out/station-002.png out/station-003.png && fail "W after N shows the same screen"

# W prints at the screen's size, and the page states it.
(cd run && printf 'wd' | "$drovik" -SCREEN 1024x768 -PS big.ps "$a" >/dev/null 2>&1)
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' run/drovik-001.png)
[[ $size == 1024x768 ]] || fail "W on a 1024x768 screen: picture $size"
grep -q '^1024 768 4 \[1024 0 0 -768 0 768\] {get_array inc_k} image$' run/big.ps || fail "the page does not state 1024 768"

# -RMPS removes the file -PS names, wherever -PS stands; drovik.ps stays.
(cd run && echo old >drovik.ps && echo old >named.ps && "$drovik" -RMPS -PS named.ps >/dev/null 2>&1)
[[ ! -e run/named.ps && -f run/drovik.ps ]] || fail "-RMPS -PS named.ps: $(ls run | tr '\n' ' ')"

# A link or a FIFO under a -PS name: refused with the message drovik.ps
# gets, left as it was, and with -STRICT the status is 2.
mkdir refused && echo "target text" >refused/target && ln -s target refused/link.ps && mkfifo refused/fifo.ps
for name in link.ps fifo.ps; do
    before=$(ls -l "refused/$name")
    (cd refused && timeout 10 "$drovik" -PS "$name" -DUMP -QUIT "$a" </dev/null >/dev/null 2>err.txt)
    status=$?
    [[ $status == 0 ]] || fail "$name: status $status"
    [[ $(cat refused/err.txt) == "Could not open $name in plt_dump_screen" ]] || fail "$name: stderr $(cat refused/err.txt)"
    [[ $(ls -l "refused/$name") == "$before" ]] || fail "$name: changed"
done
[[ $(cat refused/target) == "target text" ]] || fail "link.ps: its target was written"

# -STRICT: status 2 when a named file is missing, an input is refused or an
# output is refused; 0 when every file is good; without -STRICT always 0.
echo "no COMPACT file" >refused/not-compact.cmp
strict_cases=(
    "2|-STRICT -QUIT $a missing.cmp"
    "2|-STRICT -QUIT $a refused/not-compact.cmp"
    "2|-STRICT -QUIT -DUMP -PS refused/link.ps $a"
    "2|-STRICT -QUIT -PRINT -PNG no-such-folder/p $a"
    "0|-STRICT -QUIT -DUMP -PRINT -PS good.ps -PNG good $a $b"
    "0|-QUIT $a missing.cmp"
    "0|-QUIT -DUMP -PS refused/link.ps $a"
    "255|-STRICT -QUIT missing.cmp"
)
for case in "${strict_cases[@]}"; do
    want=${case%%|*}
    timeout 10 "$drovik" ${case#*|} </dev/null >/dev/null 2>&1
    status=$?
    [[ $status == "$want" ]] || fail "drovik ${case#*|}: status $status, want $want"
done

finish "named_outputs: all passed"
