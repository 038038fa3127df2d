#!/bin/sh
# Installs every Debian package that building, running and testing the game needs.
# Safe to run again: it asks apt only for what is missing, and updates the package
# index at most once. Works as root and through sudo.
set -eu

PACKAGES="
build-essential cmake pkg-config git
libglut-dev libglu1-mesa-dev libgl1-mesa-dri libfreetype-dev libsdl2-mixer-dev libasound2-dev libpng-dev nettle-dev
fonts-quicksand fonts-dejavu-core
libgtest-dev libgmock-dev libbenchmark-dev
clang-14 libclang-rt-14-dev
xvfb xauth xdotool x11-utils openbox wmctrl libx11-dev imagemagick sox libsox-fmt-mp3
python3-pil python3-numpy lame
appstream desktop-file-utils dpkg-dev file man-db groff-base lintian devscripts
debhelper autopkgtest
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "setup: these packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi

echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg run holding the lock is waited for instead of failing at once.
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing >/dev/null
