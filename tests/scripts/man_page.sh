#!/usr/bin/env bash
# The manual page renders without a warning and names every option the
# program's own usage text lists.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
page="$source_dir/docs/drovik.1"
if ! command -v man >/dev/null; then
    echo "SKIP: man is not installed (scripts/install-deps installs man-db)"
    exit 77
fi

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT 'EXIT STATUS' EXAMPLES; do
    grep -qx "$section" <<<"$rendered" || fail "no section $section"
done
for word in drovik.ps drovik-001.png SDL_VIDEODRIVER DISPLAY; do
    grep -q -- "$word" <<<"$rendered" || fail "does not mention $word"
done
options=$("$drovik" -HELP | sed -n 's/^  \(-[A-Z]*\) .*/\1/p')
[[ -n $options ]] || fail "no options in the usage text"
for option in $options; do
    grep -q -- "^       $option\b" <<<"$rendered" || fail "option $option has no entry"
done

finish "man_page: all passed"
