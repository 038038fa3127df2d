#!/bin/sh
# Checks what `cmake --install` puts on disk, without root: the /usr layout the
# Debian package is made from (in a temporary DESTDIR, as debhelper installs it), the
# desktop entry, the AppStream listing, the icons and the manual page, and that the
# package's changelog names the version being built. With a display it also installs
# into a private prefix and starts the game through the launcher from another folder.
# Usage: test_install_layout.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(readlink -f "$1")
source=$(readlink -f "$2")
app_id=io.github.quorbel.Quorbel
font=/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf

tmp=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

. "$(dirname "$(readlink -f "$0")")/checks.sh"

same_names() {
    # same_names DIR1 DIR2 PATTERN: both folders hold the same files of that pattern.
    (cd "$1" && ls $3) >"$tmp/a" 2>/dev/null || true
    (cd "$2" && ls $3) >"$tmp/b" 2>/dev/null || true
    test -s "$tmp/a" && diff "$tmp/a" "$tmp/b"
}

font_link_resolves() {
    # The link is written for the real /usr, so it is resolved there, not in DESTDIR.
    link="$root/usr/share/games/quorbel/res/fonts/Cookies.ttf"
    test -L "$link" || { echo "not a link: $link"; return 1; }
    target=$(readlink "$link")
    case "$target" in
        /*) resolved=$target ;;
        *) resolved=$(realpath -m -s "/usr/share/games/quorbel/res/fonts/$target") ;;
    esac
    echo "$link -> $target ($resolved)"
    test "$resolved" = "$font" && test -r "$resolved"
}

icon_size_is() {
    file "$root/usr/share/icons/hicolor/${1}x$1/apps/quorbel.png" | tee /dev/stderr |
        grep -q "PNG image data, $1 x $1,"
}

appstream_clean() {
    # Errors fail the validator; warnings are refused here as well.
    appstreamcli validate --no-net "$1" | tee "$tmp/as"
    ! grep -q '^[EW]:' "$tmp/as"
}

man_page_renders() {
    page="$root/usr/share/man/man6/quorbel.6"
    MANWIDTH=80 man -l "$page" >"$tmp/man" 2>"$tmp/man.err"
    cat "$tmp/man.err"
    test ! -s "$tmp/man.err" &&
        grep -q "CONTROLS" "$tmp/man" && grep -q "Cookies.ttf" "$tmp/man" &&
        groff -man -Tutf8 -ww -z "$page" 2>&1 | (! grep .)
}

changelog_names_version() {
    # The package's version (debian/changelog) is the game's (CMake's project()).
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    logged=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version) || return 1
    echo "changelog $logged, project $version"
    test -n "$version" && test "$logged" = "$version"
}

# The layout of the package: prefix /usr inside a temporary DESTDIR.
root="$tmp/root"
data="$root/usr/share/games/quorbel"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; exit 1; }

check "launcher is an executable shell script in games/" \
    sh -c 'test -x "$1" && head -n 1 "$1" | grep -qx "#!/bin/sh" && sh -n "$1"' _ "$root/usr/games/quorbel"
check "game binary is executable" test -x "$root/usr/libexec/quorbel/quorbel"
check "all pictures installed" same_names "$source/res/images" "$data/res/images" "*.tga"
check "all sounds installed" same_names "$source/res/audio" "$data/res/audio" "*.mp3"
check "font links to fonts-quicksand" font_link_resolves
check "font licence beside the font" test -s "$data/res/fonts/Cookies.LICENSE"
check "package changelog names the project's version" changelog_names_version
for size in 48 128 256; do
    check "icon ${size}x$size" icon_size_is "$size"
done
check "desktop entry validates" desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
check "desktop entry starts quorbel with its icon" \
    sh -c 'grep -qx "Exec=quorbel" "$1" && grep -qx "Icon=quorbel" "$1" && grep -qx "Name=Quorbel!" "$1"' \
    _ "$root/usr/share/applications/$app_id.desktop"
# Docks match the running window to its menu entry by the window's class.
check "desktop entry names the window's class" \
    grep -qx "StartupWMClass=Quorbel" "$root/usr/share/applications/$app_id.desktop"
check "window icon in the data folder, as in the source" cmp "$source/res/icons/quorbel.tga" "$data/res/icons/quorbel.tga"
check "metainfo validates" appstream_clean "$root/usr/share/metainfo/$app_id.metainfo.xml"
check "manual page renders" man_page_renders

# A private prefix elsewhere: the font link is absolute there, so the tree runs
# as it is. The launcher must find the game and its data from any folder.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null 2>&1; then
    prefix="$tmp/opt/quorbel"
    cmake --install "$build" --prefix "$prefix" >"$tmp/install2.log" 2>&1 ||
        { cat "$tmp/install2.log"; exit 1; }
    mkdir "$tmp/elsewhere"
    cd "$tmp/elsewhere"
    SDL_AUDIODRIVER=dummy "$prefix/games/quorbel" >"$tmp/game.log" 2>&1 &
    pid=$!
    cd /
    check "launched game opens its window" timeout 20 xdotool search --sync --name '^Quorbel!$'
    check "launched game runs in its data folder" \
        test "$(readlink "/proc/$pid/cwd")" = "$prefix/share/games/quorbel"
    check "launcher hands over to the game binary" \
        test "$(readlink "/proc/$pid/exe")" = "$prefix/libexec/quorbel/quorbel"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
else
    echo "no display: the launcher was not started"
fi

finish "install_layout"
