#!/bin/sh
# Checks the game's Debian packages as a packager would: lintian finds no error or
# warning in the source or the binary packages, and a second build from another clean
# copy of the commit (without the build-time tests) gives the same bytes. Then installs
# the .deb on this machine with apt, checks the installed program, runs the package's
# own autopkgtest (debian/tests) against it with autopkgtest's null runner, starts the
# game through its menu entry on a private X display, and removes the package again.
# It changes the system and needs root (or sudo without a password), so .ci/run runs
# it and plain ctest does not.
# Usage: tests/package/test_deb.sh [quorbel_VERSION_ARCH.changes]
#        (default: tools/package.sh builds the packages)
set -eu
self=$(readlink -f "$0")
changes=""
if [ $# -gt 0 ]; then changes=$(readlink -f "$1"); fi
cd "$(dirname "$self")/../.."
repo=$(pwd)

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
else
    echo "test_deb: skipped: installing a package needs root or sudo"
    exit 0
fi

# A private X server, so nothing opens on a desktop and no other window is found.
if [ -z "${QUORBEL_DEB_TEST_XVFB:-}" ]; then
    ./tools/setup.sh
    QUORBEL_DEB_TEST_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x1024x24 -noreset" "$self" ${changes:+"$changes"}
fi

# apt waits for another apt or dpkg run to finish instead of failing at once.
apt_wait="-o DPkg::Lock::Timeout=300"

# apt reads the file as its own unprivileged user, so the folder must be readable.
tmp=$(mktemp -d)
chmod 755 "$tmp"
pid=""
installed=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "$installed" ]; then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get $apt_wait remove -y -qq quorbel >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
built_here=""
if [ -z "$changes" ]; then
    ./tools/package.sh >"$tmp/package.out"
    changes=$(sed -n '$p' "$tmp/package.out")
    built_here=yes
fi
echo "test_deb: $changes"
packages=$(dirname "$changes")
# The files of the upload, as the .changes lists them.
listed() {
    sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$1"
}
deb=$packages/$(listed "$changes" | grep '^quorbel_.*\.deb$')
dsc=$packages/$(listed "$changes" | grep '\.dsc$')
cp "$deb" "$tmp/"

. "$(dirname "$self")/checks.sh"

# What a person typing `quorbel` or a desktop starting the menu entry has on its PATH:
# Debian's default for users (root's own lacks /usr/games).
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs 2>/dev/null || true)
user_path=${user_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}
desktop=/usr/share/applications/io.github.quorbel.Quorbel.desktop
game=/usr/libexec/quorbel/quorbel
data=/usr/share/games/quorbel

lintian_clean() {
    # Info and pedantic tags are shown but pass; see README (Install) for those left.
    lintian_status=0
    lintian --fail-on error,warning --display-info --pedantic "$1" >"$tmp/lintian" 2>&1 || lintian_status=$?
    cat "$tmp/lintian"
    test "$lintian_status" -eq 0 && ! grep -q '^[EW]:' "$tmp/lintian"
}

same_packages_again() {
    # Another clean copy of the commit in a fresh folder, so nothing is reused from the
    # first build. The build-time tests are left out: they must not change the package.
    again=$(mktemp -d "$repo/build-package-again.XXXXXX")
    if ! DEB_BUILD_OPTIONS=nocheck ./tools/package.sh "$again" >"$tmp/package-again.out" 2>"$tmp/package-again.log"; then
        cat "$tmp/package-again.log"
        rm -rf "$again"
        return 1
    fi
    same=0
    : >"$tmp/again"
    for file in $(listed "$changes"); do
        case $file in
            # Records of the build itself: its environment and the time it ran.
            *.buildinfo) continue ;;
        esac
        if cmp "$packages/$file" "$again/$file"; then
            echo "same bytes: $file" >>"$tmp/again"
        else
            same=1
        fi
    done
    cat "$tmp/again"
    rm -rf "$again"
    return "$same"
}

hardened() {
    # Debian 12's C library start-up files carry no control-flow marks, so no program
    # linked here can pass that one; the other protections must all say yes.
    hardening_status=0
    hardening-check --nocfprotection "$1" >"$tmp/hardening" 2>&1 || hardening_status=$?
    cat "$tmp/hardening"
    test "$hardening_status" -eq 0 || return 1
    for protection in "Position Independent Executable" "Stack protected" \
                      "Fortify Source functions" "Read-only relocations" "Immediate binding"; do
        grep -q "^ $protection: yes" "$tmp/hardening" || { echo "not hardened: $protection"; return 1; }
    done
}

changelog_matches_package() {
    zcat /usr/share/doc/quorbel/changelog.gz >"$tmp/changelog" || return 1
    logged=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version) || return 1
    packaged=$(dpkg-query -W -f='${Version}' quorbel)
    echo "changelog $logged, package $packaged"
    test "$logged" = "$packaged"
}

game_names_package_version() {
    # The game's version comes from CMake's project(), the package's from debian/changelog.
    said=$(/usr/games/quorbel --version) || return 1
    packaged=$(dpkg-query -W -f='${Version}' quorbel)
    echo "game says '$said', package $packaged"
    test "$said" = "quorbel $packaged"
}

stripped() {
    # No symbol table or debug information: those are in quorbel-dbgsym.
    readelf -S -W "$1" >"$tmp/sections" || return 1
    ! grep -E '[[:space:]]\.(symtab|debug_info|comment)[[:space:]]' "$tmp/sections"
}

autopkgtest_passes() {
    # The null runner tests this machine, where the package is installed already, so
    # nothing is built: the tests' dependencies come from apt. The source is the
    # package's own .dsc, so the tests read the files the source package ships.
    autopkgtest_status=0
    $SUDO autopkgtest --no-built-binaries "$dsc" -- null >"$tmp/autopkgtest.log" 2>&1 || autopkgtest_status=$?
    if [ "$autopkgtest_status" -ne 0 ]; then
        tail -n 60 "$tmp/autopkgtest.log"
    fi
    sed -n '/@@@@ summary$/,$p' "$tmp/autopkgtest.log" | tee "$tmp/autopkgtest.summary"
    test "$autopkgtest_status" -eq 0 && grep -q PASS "$tmp/autopkgtest.summary"
}

# show FILE: a report that a passed check keeps, indented under the tally's lines.
show() {
    if [ -s "$1" ]; then sed 's/^/    /' "$1"; fi
}

check "lintian finds no error or warning in the source and binary packages" lintian_clean "$changes"
show "$tmp/lintian"
if [ -n "$built_here" ]; then
    check "a second build gives the same packages" same_packages_again
    show "$tmp/again"
else
    echo "test_deb: given packages are not rebuilt, so their reproducibility is not checked"
fi

picture_on_screen() {
    # A drawn title screen has many colours; missing pictures draw as flat quads,
    # and a game that failed to start draws nothing at all.
    import -silent -window "$1" "$tmp/shot.png" &&
        colours=$(identify -format '%k' "$tmp/shot.png") &&
        echo "$colours colours" && test "$colours" -gt 200
}

wait_for_picture() {
    # Bounded poll: the first frames come right after the window maps.
    for _ in $(seq 50); do
        if picture_on_screen "$1"; then return 0; fi
        sleep 0.2
    done
    return 1
}

cd "$tmp"
installed=yes
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get $apt_wait install -y "./$(basename "$deb")" >"$tmp/apt.log" 2>&1; then
    cat "$tmp/apt.log"
    echo "test_deb: apt-get install failed"
    exit 1
fi

check "package is installed" sh -c 'dpkg-query -W -f="\${Status}" quorbel | grep -qx "install ok installed"'
check "launcher is on a user's PATH in /usr/games" \
    test "$(PATH=$user_path command -v quorbel)" = /usr/games/quorbel
check "game is hardened" hardened "$game"
show "$tmp/hardening"
check "changelog names the package's version" changelog_matches_package
check "game names the package's version" game_names_package_version
check "copyright is the source package's machine-readable one" \
    cmp "$repo/debian/copyright" /usr/share/doc/quorbel/copyright
check "game is stripped" stripped "$game"
check "font link resolves to fonts-quicksand" \
    test "$(readlink -f "$data/res/fonts/Cookies.ttf")" = /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
check "menu entry installed" desktop-file-validate "$desktop"
check "manual page installed" sh -c 'MANWIDTH=80 man 6 quorbel | grep -q CONTROLS'
check "autopkgtest passes against the installed package" autopkgtest_passes
show "$tmp/autopkgtest.summary"

# Start it as a desktop would from the menu entry (its Exec line runs `quorbel`
# from the PATH), from a folder that holds no res/.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
mkdir "$tmp/home"
cd "$tmp/home"
PATH=$user_path SDL_AUDIODRIVER=dummy sh -c "exec $exec_line" >"$tmp/game.log" 2>&1 &
pid=$!
cd "$repo"
window=$(timeout 20 xdotool search --sync --name '^Quorbel!$' | head -n 1 || true)
check "window \"Quorbel!\" appears" test -n "$window"
check "game runs in its data folder" test "$(readlink "/proc/$pid/cwd")" = "$data"
check "launcher hands over to the game" test "$(readlink "/proc/$pid/exe")" = "$game"
if [ -n "$window" ]; then
    check "title screen is drawn" wait_for_picture "$window"
fi
check "game still running" kill -0 "$pid"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
if [ "$failed" -gt 0 ]; then
    echo "game output:"
    sed 's/^/    /' "$tmp/game.log"
fi

check "package removes cleanly" $SUDO env DEBIAN_FRONTEND=noninteractive apt-get $apt_wait remove -y quorbel
installed=""
check "launcher gone" test ! -e /usr/games/quorbel
check "data folder gone" test ! -e "$data"

finish "test_deb"
