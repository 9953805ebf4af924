#!/usr/bin/env bash
# What a new user meets first: -HELP and -VERSION through the real binary.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"

# The version as the build states it once.
version=$(sed -n 's/^project(drovik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $version ]] || fail "no version in CMakeLists.txt"

# -HELP in every spelling: status 0, nothing loaded or written, every option and key named.
example="$source_dir/examples/0882-resid-30s.cmp"
for help in -HELP -help --help; do
    "$drovik" "$help" -DUMP "$example" </dev/null >out.txt 2>err.txt
    status=$?
    [[ $status == 0 ]] || fail "$help: status $status"
    [[ -s err.txt ]] && fail "$help: wrote to standard error: $(cat err.txt)"
    grep -q 'Will now load' out.txt && fail "$help: loaded a file"
    [[ -e drovik.ps ]] && fail "$help: wrote drovik.ps"
    [[ $(head -n 1 out.txt) == "Usage: drovik [options] file ..." ]] || fail "$help: first line $(head -n 1 out.txt)"
    for option in -S -D -GAP -MONO -NOSQUARE -NOMARK -YTOGETHER -ALL -PRINT -DUMP -QUIT -RMPS \
                  -FLAGLIST -HELP -VERSION; do
        [[ $(grep -c -- "^  $option " out.txt) == 1 ]] || fail "$help: no one line for $option"
    done
    for key in 'N, Up, Right' 'P, Left, Down' F L A M D Q; do
        grep -q -- "^  $key " out.txt || fail "$help: no line for key $key"
    done
    for word in drovik.ps drovik-NNN.png '0    normal end' '1    the graphics' '255  no file'; do
        grep -q -- "$word" out.txt || fail "$help: does not mention $word"
    done
    awk 'length > 79 { exit 1 }' out.txt || fail "$help: a line wider than 79 columns"
done

# -VERSION: the name with the build's version, then the version line.
for option in -VERSION --version; do
    out=$("$drovik" "$option" "$example" </dev/null 2>err.txt)
    status=$?
    [[ $status == 0 && $out == "drovik $version"$'\nVersion date: 06/12/94' && ! -s err.txt ]] ||
        fail "$option: status $status, output $(printf '%q' "$out")"
done

finish "help_version: all passed"
