#!/bin/sh
# Builds the game and starts it in its window. Installs what is missing first.
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quorbel

# The game reads ./res relative to its working directory; the build folder holds one.
cd build
exec ./quorbel "$@"
