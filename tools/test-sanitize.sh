#!/bin/sh
# Builds the game and every test with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (default build-asan) and runs the whole suite there. A memory error or
# undefined behaviour ends its test with a report; a leak fails its test unless
# tests/lsan.supp names it (ctest hands that file to every test program itself). The game
# carries the same suppressions built in (src/window/LeakCheck.cpp), so that it exits as
# any other build does: e2e.test_clean_exit checks a headless replay and a windowed game.
# Without a display the tests run on a private Xvfb server.
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a test that
# connects during the reset cannot open the display.
#
#   tools/test-sanitize.sh [build-folder]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-asan}

./tools/setup.sh
cmake -S . -B "$build" -DQUORBEL_SANITIZE=ON -DQUORBEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# Reports name the function and line of every frame.
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export UBSAN_OPTIONS
# GCC 12's leak checker can crash at exit ("Tracer caught signal 11") in a process that
# loaded Mesa's driver, whose thread-local storage is allocated dynamically; not hooking
# __tls_get_addr avoids it and leaks are still found (ctest's leakcheck test proves it).
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
export ASAN_OPTIONS
# A test gone wrong must not fill the disk (a sound test left mixing writes gigabytes a
# minute): no file may grow beyond 4 GiB.
ulimit -f 8388608

if [ -n "${DISPLAY:-}" ]; then
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
fi
