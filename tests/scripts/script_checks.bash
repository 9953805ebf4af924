# Sourced by script tests that collect failures: fail prints one and counts
# it, finish ends the script with its verdict.
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# finish NAME: status 1 with the count when anything failed, else 0.
finish() {
    if [[ $failures -ne 0 ]]; then
        echo "$failures failed"
        exit 1
    fi
    echo "$1: all passed"
    exit 0
}
