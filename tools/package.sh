#!/bin/sh
# Builds the Debian package of the game: a Release build in build-package with the
# prefix /usr, packed by CPack. Installs what is missing first (tools/setup.sh).
# Progress goes to stderr; stdout gets only the path of the .deb, so
#   deb=$(tools/package.sh)
# works in scripts.
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh >&2
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF -DQUORBEL_FUZZ=OFF -DQUORBEL_SANITIZE=OFF >&2
cmake --build build-package -j"$(nproc)" >&2

# CPack names the file it wrote in a line "CPack: - package: <path> generated."
log=build-package/cpack.log
if ! cpack --config build-package/CPackConfig.cmake -B build-package >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
    cat "$log" >&2
    echo "package: CPack did not report a .deb" >&2
    exit 1
fi
echo "$deb"
