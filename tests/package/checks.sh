# Shared by the package tests (sourced): counts checks and shows what a failed one
# printed. The sourcing script sets $tmp, a scratch folder, first.
passed=0
failed=0

# check "what" command...: runs the command and counts the outcome.
check() {
    what=$1
    shift
    if "$@" >"$tmp/out" 2>&1; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
        sed 's/^/    /' "$tmp/out"
    fi
}

# finish NAME: prints the closing tally and fails when any check failed.
finish() {
    echo "$1: $passed passed, $failed failed"
    test "$failed" -eq 0
}
