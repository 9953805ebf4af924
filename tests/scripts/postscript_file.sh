#!/usr/bin/env bash
# drovik.ps through the real binary: only a regular file of ours is written,
# nothing of that name makes a dump wait, and -RMPS deletes only a file or a
# link.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
open_failure="Could not open drovik.ps in plt_dump_screen"

# dump NAME: one -DUMP -QUIT run in a fresh case directory, ended within
# seconds if anything blocks; leaves its status in $status and its standard
# error in NAME/stderr.txt.
dump() {
    (cd "$1" && timeout 10 "$drovik" -DUMP -QUIT "$a" </dev/null >/dev/null 2>stderr.txt)
    status=$?
}

# Names that are no regular file of ours: each is reported, left as it was,
# and the run ends normally.
mkdir link && echo "target text" >link/target && ln -s target link/drovik.ps
mkdir dangling && ln -s ../dangling-target dangling/drovik.ps
mkdir fifo && mkfifo fifo/drovik.ps
# A link to a FIFO that a reader waits on: not even opened, or the reader
# would see the end of its file.
mkdir fifo-link && mkfifo fifo-link/pipe && ln -s pipe fifo-link/drovik.ps
cat fifo-link/pipe >fifo-link/read.txt &
reader=$!
for _ in $(seq 100); do  # until the reader waits in its open (system call 257)
    [[ $(cut -d ' ' -f 1 "/proc/$reader/syscall" 2>/dev/null) == 257 ]] && break
    sleep 0.1
done
mkdir directory && mkdir directory/drovik.ps
mkdir device
mknod device/drovik.ps c 1 3 2>/dev/null || echo "no device case: mknod needs root"
for case in link dangling fifo fifo-link directory device; do
    [[ -e $case/drovik.ps || -L $case/drovik.ps ]] || continue
    before=$(ls -l "$case/drovik.ps")
    dump "$case"
    [[ $status == 0 ]] || fail "$case: status $status"
    [[ $(cat "$case/stderr.txt") == "$open_failure" ]] || fail "$case: stderr $(cat "$case/stderr.txt")"
    [[ $(ls -l "$case/drovik.ps") == "$before" ]] || fail "$case: drovik.ps changed"
done
[[ $(cat link/target) == "target text" ]] || fail "link: its target was written"
[[ ! -e dangling-target ]] || fail "dangling: the link's target was created"
kill -0 "$reader" 2>/dev/null || fail "fifo-link: the FIFO behind the link was opened"
kill "$reader" 2>/dev/null

# -RMPS takes a link itself (not its target) and a file, nothing else.
for case in link fifo directory device; do
    [[ -e $case/drovik.ps || -L $case/drovik.ps ]] || continue
    (cd "$case" && timeout 10 "$drovik" -RMPS >/dev/null 2>&1)
done
[[ ! -L link/drovik.ps && -f link/target ]] || fail "-RMPS: the link stays or its target went"
[[ -p fifo/drovik.ps ]] || fail "-RMPS removed a FIFO"
[[ -d directory/drovik.ps ]] || fail "-RMPS removed a directory"
[[ ! -e device/drovik.ps || -c device/drovik.ps ]] || fail "-RMPS removed a device"

# pages DIR: how many pages Ghostscript renders from DIR/drovik.ps, or
# "unreadable" when it reports an error.
pages() {
    rm -rf "$1/rendered" && mkdir "$1/rendered"
    if gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r8 -sOutputFile="$1/rendered/%d.png" \
        "$1/drovik.ps" >"$1/gs.txt" 2>&1; then
        ls "$1/rendered" | wc -l
    else
        echo unreadable
    fi
}

# Runs that dump at the same time each add one whole page, and only one of
# them writes the definitions.
if command -v gs >/dev/null; then
    mkdir parallel
    for run in 1 2 3 4 5 6 7 8; do dump parallel & done
    wait
    [[ $(pages parallel) == 8 ]] || fail "parallel: $(pages parallel) pages, want 8"
    [[ $(grep -c '^%!$' parallel/drovik.ps) == 1 ]] || fail "parallel: more than one header"

    # A dump that fails part-way (a file size limit, its signal ignored) is
    # reported and leaves the file as it was; the next run's page reads.
    mkdir limit
    dump limit
    cp limit/drovik.ps limit/before.ps
    (trap '' XFSZ; ulimit -f 400; dump limit; exit "$status")
    status=$?
    [[ $status == 0 ]] || fail "size limit: status $status"
    [[ $(cat limit/stderr.txt) == "Could not write drovik.ps in plt_dump_screen" ]] ||
        fail "size limit: stderr $(cat limit/stderr.txt)"
    cmp -s limit/drovik.ps limit/before.ps || fail "size limit: the earlier page changed"
    # Its signal at its default action ends the run, once the page is taken back.
    (ulimit -f 400; dump limit; exit "$status")
    status=$?
    [[ $status == 153 ]] || fail "size limit, its signal not ignored: status $status, want 153"
    cmp -s limit/drovik.ps limit/before.ps || fail "size limit, its signal not ignored: the earlier page changed"
    dump limit
    [[ $(pages limit) == 2 ]] || fail "size limit: $(pages limit) pages after the next run, want 2"

    # An empty drovik.ps found there: a failed dump leaves it as it was, the
    # next one writes the definitions before its page.
    mkdir empty && : >empty/drovik.ps
    (trap '' XFSZ; ulimit -f 0; dump empty)
    [[ -f empty/drovik.ps && ! -s empty/drovik.ps ]] || fail "empty file, failed dump: drovik.ps went or changed"
    dump empty
    [[ $(head -n 1 empty/drovik.ps) == "%!" && $(pages empty) == 1 ]] ||
        fail "empty file: no definitions or no page ($(head -c 20 empty/drovik.ps), $(pages empty) pages)"
else
    echo "no parallel or size limit case: Ghostscript is not installed"
fi

finish "all drovik.ps file checks passed"
