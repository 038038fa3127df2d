#!/bin/sh
# Builds the game and runs every test. Installs what is missing first (tools/setup.sh).
# Without a display the tests run on a private Xvfb server.
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a test that
# connects during the reset cannot open the display.
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
    ctest --test-dir build --output-on-failure -j"$(nproc)"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest --test-dir build --output-on-failure -j"$(nproc)"
fi
