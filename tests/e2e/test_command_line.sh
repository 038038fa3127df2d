#!/bin/bash
# The terminal's manners: a bad command line is refused before any window opens, with one
# line naming what is wrong (and, when the line is malformed, the hint to try --help) and
# status 2; --help and --version answer on stdout with status 0, and --help fits an
# 80-column terminal.
# Usage: test_command_line.sh PATH-TO-QUORBEL BUILD-DIR PATH-TO-WM-CLOSE
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
# No display at all: the command line is read before GLUT opens one.
unset DISPLAY

readonly HINT="Try 'quorbel --help' for more information."

# refused WHAT HINT ARGS...: the game ends with status 2, nothing on stdout, and on stderr
# one line "quorbel: ..." that contains WHAT, followed by the hint when HINT is 1.
refused()
{
    local what=$1 hint=$2 status=0
    shift 2
    "$QUORBEL" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    local shown="quorbel $*"
    (( status == 2 )) || fail "$shown: status $status, not 2"
    [[ ! -s $WORK/out ]] || fail "$shown: printed on stdout: $(head -c 200 "$WORK/out")"
    local first lines
    first=$(head -n 1 "$WORK/err")
    lines=$(wc -l <"$WORK/err")
    [[ $first == "quorbel: "*"$what"* ]] || fail "$shown: the first line does not name '$what': $first"
    if (( hint )); then
        (( lines == 2 )) || fail "$shown: $lines lines on stderr, not 2: $(head -c 400 "$WORK/err")"
        [[ $(sed -n 2p "$WORK/err") == "$HINT" ]] || fail "$shown: no hint: $(sed -n 2p "$WORK/err")"
    else
        (( lines == 1 )) || fail "$shown: $lines lines on stderr, not 1: $(head -c 400 "$WORK/err")"
    fi
    log "$shown: $first"
}

refused "unknown option '--bogus'" 1 --bogus
refused "unknown option '-x'" 1 -x
refused "unexpected argument 'extra'" 1 extra
refused "option '--size' needs a value" 1 --size
refused "option '-geometry' needs a value" 1 -geometry
refused "option '--help' takes no value" 1 --help=yes
refused "option '--steady' takes no value" 1 --steady=1
refused "unexpected argument 'extra'" 1 -V extra
refused "unexpected argument 'extra'" 1 --help extra
refused "unknown option '--bogus'" 1 --version --bogus
refused "--size wants a whole number" 0 --size 300
refused "--speed needs --replay" 0 --speed 2
refused "--record and --replay cannot be used together" 0 --record a --replay b

# answers ARGS...: status 0, the answer on stdout, nothing on stderr.
answers()
{
    local status=0
    "$QUORBEL" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    (( status == 0 )) || fail "quorbel $*: status $status"
    [[ -s $WORK/out && ! -s $WORK/err ]] || fail "quorbel $*: stdout or stderr wrong: $(head -c 200 "$WORK/err")"
}
answers --version
grep -qx 'quorbel [0-9.]*' "$WORK/out" || fail "--version printed $(cat "$WORK/out")"
answers -V
answers --help
wide=$(awk 'length > 79' "$WORK/out")
[[ -z $wide ]] || fail "--help has lines wider than 79 columns: $wide"
grep -q 'Home' "$WORK/out" || fail "--help does not name Home"
grep -q 'Ctrl+Q' "$WORK/out" || fail "--help does not name Ctrl+Q"
log "--help: $(wc -l <"$WORK/out") lines, none wider than 79 columns"
