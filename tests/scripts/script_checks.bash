# Sourced by the script tests, which are run as `bash script <path-to-drovik>
# <source-dir>` and end with status 77 to be skipped.
#
# script_setup DROVIK SOURCE_DIR: sets drovik and source_dir to full paths,
# moves into a fresh working directory, work, that is removed on exit, and has
# every run draw off-screen (the window tests choose their display themselves).
script_setup() {
    drovik=$(realpath "$1")
    source_dir=$(realpath "$2")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1
    export SDL_VIDEODRIVER=offscreen
}

# fail prints one failure and counts it; finish ends the script with the verdict.
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# finish PASSED: status 1 with the count when anything failed, else the line
# PASSED and status 0.
finish() {
    if ((failures > 0)); then
        echo "$failures failed"
        exit 1
    fi
    echo "$1"
    exit 0
}
