#!/usr/bin/env bash
# Loading side by side under limits of address space (ulimit -v), beside the
# same binary held to one core, which loads one by one: at every limit both
# write the same standard output and error and end with the same status,
# whether everything loads or memory runs out ("calloc failed!" and its
# label, status 255).
# DROVIK_MEMORY_SWEEP="FIRST STEP LAST" (kB) sets the limits; the default is
# quick. It prints how many limits loaded everything and how many ran out.
# Then the loading threads alone run out of memory, after a number of
# allocations (tests/tools/fail_thread_alloc.c), while the main thread finds
# memory: the run writes what one by one writes.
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

data="$source_dir/examples"
cp "$data/0882-resid-30s.cmp" small.cmp
# A 14,400-epoch file of about 1 MB: the residuals' epochs twenty times over.
{
    sed -n '1,/^SVS /p' small.cmp
    for i in $(seq 20); do sed -n '/^SVS /,$p' small.cmp | sed '1d;/^END/d'; done
    echo END
} >large.cmp
files=(small.cmp large.cmp large.cmp large.cmp)

read -r first step last <<<"${DROVIK_MEMORY_SWEEP:-5000 1500 50000}"
limits=0 loaded=0 ran_out=0
for ((limit = first; limit <= last; limit += step)); do
    for way in side one; do
        run=("$drovik")
        [[ $way == one ]] && run=(taskset -c 0 "$drovik")
        (ulimit -v "$limit" && "${run[@]}" -QUIT "${files[@]}" </dev/null >"$way.out" 2>"$way.err"; echo $? >"$way.status") 2>/dev/null
    done
    limits=$((limits + 1))
    if ! cmp -s one.out side.out || ! cmp -s one.err side.err || ! cmp -s one.status side.status; then
        fail "limit $limit kB: status $(cat side.status) side by side, $(cat one.status) one by one"
        diff one.out side.out | head -n 4
        diff one.err side.err | head -n 4
    elif [[ $(cat one.status) == 0 ]]; then
        loaded=$((loaded + 1))
    elif [[ $(tail -n 2 one.err | head -n 1) == 'calloc failed!' ]]; then
        ran_out=$((ran_out + 1))
    fi
done
echo "memory_limit: $limits limits from $first to $last kB, the same at each: $loaded loaded everything, $ran_out ran out of memory"

if command -v cc >/dev/null && cc -shared -fPIC -o fail_thread_alloc.so "$source_dir/tests/tools/fail_thread_alloc.c" -ldl; then
    printf 'KOMPACT\nSVS 1:a\n1 1\n5\n' >refused.cmp
    awk 'BEGIN { print "COMPACT"; print "SVS 7:g"; print "1 1"; print "5"; for (i = 1; i < 16383; i++) { print "-1"; print "5" } }' >too-many.cmp
    gzip -c large.cmp >large.cmp.gz
    cp "$source_dir/../shared/data/layouts/0882-range-30s.compact2" "$source_dir/../shared/data/layouts/0882-resid-30s.compact3" .
    for set in "${files[*]}" "small.cmp large.cmp missing.cmp refused.cmp large.cmp small.cmp" \
        "small.cmp large.cmp too-many.cmp small.cmp" "0882-resid-30s.compact3 large.cmp.gz 0882-range-30s.compact2 large.cmp"; do
        read -ra loaded_files <<<"$set"
        taskset -c 0 "$drovik" -QUIT "${loaded_files[@]}" </dev/null >one.out 2>one.err
        echo $? >one.status
        for granted in 0 1 2 5 20 100 1000; do
            FAIL_THREAD_ALLOC=$granted LD_PRELOAD=./fail_thread_alloc.so "$drovik" -QUIT "${loaded_files[@]}" \
                </dev/null >side.out 2>side.err
            echo $? >side.status
            if ! cmp -s one.out side.out || ! cmp -s one.err side.err || ! cmp -s one.status side.status; then
                fail "threads out of memory after $granted allocations, $set: status $(cat side.status): $(tail -n 2 side.err | tr '\n' ' ')"
            fi
        done
    done
else
    echo "memory_limit: no C compiler: the loading threads alone are not run out of memory"
fi
finish "memory_limit: all passed"
