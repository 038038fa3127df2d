#!/bin/sh
# Builds the Debian package of the game: a Release build (hardened, see
# cmake/Hardening.cmake) with the prefix /usr, packed by CPack. Installs what is
# missing first (tools/setup.sh).
# Usage: tools/package.sh [BUILD_DIR]   (default: build-package)
# Progress goes to stderr; stdout gets only the path of the .deb, so
#   deb=$(tools/package.sh)
# works in scripts.
#
# Two builds of the same commit give the same bytes: every time stamp in the package
# is SOURCE_DATE_EPOCH, which is the last commit's time unless the caller sets it.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-package}

./tools/setup.sh >&2
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # The checkout may belong to another user than the one packing it (root in CI).
    SOURCE_DATE_EPOCH=$(git -c safe.directory="$(pwd)" log -1 --format=%ct 2>/dev/null || true)
    if [ -z "$SOURCE_DATE_EPOCH" ]; then
        echo "package: not a git checkout; set SOURCE_DATE_EPOCH for a reproducible package" >&2
        SOURCE_DATE_EPOCH=$(date +%s)
    fi
fi
export SOURCE_DATE_EPOCH
# Files are installed with the permissions they ask for, whatever the caller's umask.
umask 022

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF -DQUORBEL_FUZZ=OFF -DQUORBEL_SANITIZE=OFF >&2
cmake --build "$build" -j"$(nproc)" >&2

# CPack names the file it wrote in a line "CPack: - package: <path> generated."
log=$build/cpack.log
if ! cpack --config "$build/CPackConfig.cmake" -B "$build" >"$log" 2>&1; then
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
