#!/usr/bin/env bash
# Loading side by side under limits of address space (ulimit -v), beside the
# same binary held to one core, which loads one by one. At every limit both
# end the same way: the same status, and the same standard output and error
# whenever one by one loads everything. Where one by one runs out of memory,
# side by side runs out in the same file, with "calloc failed!" and a label,
# after the same output up to that file (where within the file memory runs
# out depends on how the heap was left).
# DROVIK_MEMORY_SWEEP="FIRST STEP LAST" (kB) sets the limits; the default is
# quick. It prints how many limits agreed fully.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"

if [[ $(nproc) -lt 2 ]] || ! command -v taskset >/dev/null; then
    echo "memory_limit: one core only (or no taskset): files cannot load side by side here; skipped"
    exit 77
fi
# Sanitized binaries reserve far more address space than any limit here.
if grep -q __asan_init "$drovik"; then
    echo "memory_limit: the binary is sanitized and cannot run under a limit of address space; skipped"
    exit 77
fi

data="$source_dir/../shared/data"
cp "$data/0882-resid-30s.cmp" small.cmp
# A 14,400-epoch file of about 1 MB: the residuals' epochs twenty times over.
{
    sed -n '1,/^SVS /p' small.cmp
    for i in $(seq 20); do sed -n '/^SVS /,$p' small.cmp | sed '1d;/^END/d'; done
    echo END
} >large.cmp
files=(small.cmp large.cmp large.cmp large.cmp)

read -r first step last <<<"${DROVIK_MEMORY_SWEEP:-5000 1500 50000}"
# Up to and including the last "Will now load file" line.
before_last_file() { sed -n '/^Will now load file/=' "$1" | tail -n 1 | xargs -I{} head -n {} "$1"; }

limits=0 same=0 ended=0
for ((limit = first; limit <= last; limit += step)); do
    for way in side one; do
        run=("$drovik")
        [[ $way == one ]] && run=(taskset -c 0 "$drovik")
        (ulimit -v "$limit" && "${run[@]}" -QUIT "${files[@]}" </dev/null >"$way.out" 2>"$way.err"; echo $? >"$way.status") 2>/dev/null
    done
    limits=$((limits + 1))
    if cmp -s one.out side.out && cmp -s one.err side.err && cmp -s one.status side.status; then
        same=$((same + 1))
        continue
    fi
    status=$(cat one.status)
    if [[ $(cat side.status) != "$status" ]]; then
        fail "limit $limit kB: status $(cat side.status) side by side, $status one by one: $(tail -n 2 side.err | tr '\n' ' ')"
    elif [[ $status != 255 ]]; then
        fail "limit $limit kB: the runs wrote different messages"
        diff one.out side.out | head -n 4
        diff one.err side.err | head -n 4
    elif [[ $(tail -n 2 side.err | head -n 1) != 'calloc failed!' ]]; then
        fail "limit $limit kB: side by side did not end with calloc failed!: $(tail -n 2 side.err | tr '\n' ' ')"
    elif [[ $(before_last_file one.out) != "$(before_last_file side.out)" ]]; then
        fail "limit $limit kB: memory ran out in different files"
    else
        ended=$((ended + 1))
    fi
done
echo "memory_limit: $limits limits from $first to $last kB: $same the same, $ended out of memory in the same file"
finish "memory_limit: all passed"
