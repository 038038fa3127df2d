#!/bin/sh
# Builds the game's Debian source and binary packages with dpkg-buildpackage (debian/),
# from a clean copy of the last commit: nothing of the working tree (build folders,
# uncommitted changes) gets in. Installs what is missing first (tools/setup.sh).
# Usage: tools/package.sh [BUILD_DIR]   (default: build-package)
# dpkg-buildpackage's environment works as usual, for example
#   DEB_BUILD_OPTIONS=nocheck tools/package.sh    (leaves out the tests run during the build)
# Progress goes to stderr and the build's whole log to BUILD_DIR/build.log; stdout gets
# only the paths of the files made, one a line (.deb, .dsc, .tar.xz, .buildinfo, and the
# .changes last), so
#   deb=$(tools/package.sh | grep '/quorbel_[^/]*\.deb$')
# works in scripts.
#
# Two builds of the same commit give the same bytes: dpkg-buildpackage dates every file
# with the newest debian/changelog entry (SOURCE_DATE_EPOCH) unless the caller sets it.
set -eu
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:-build-package}

./tools/setup.sh >&2

# The checkout may belong to another user than the one packing it (root in CI).
git_here() {
    git -c safe.directory="$repo" "$@"
}
if ! git_here rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "package: $repo is not a git checkout; run dpkg-buildpackage in the unpacked source instead" >&2
    exit 1
fi
if [ -n "$(git_here status --porcelain --untracked-files=no)" ]; then
    echo "package: the working tree has uncommitted changes; the package is built from the last commit" >&2
fi

version=$(git_here show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Version)
# Files are unpacked with the permissions they ask for, whatever the caller's umask.
umask 022
mkdir -p "$build"
build=$(cd "$build" && pwd)
source=$build/quorbel-$version
rm -rf "$source" "$build"/quorbel_* "$build"/quorbel-dbgsym_*
mkdir "$source"
git_here archive --format=tar HEAD | tar -x -C "$source"

log=$build/build.log
echo "package: building quorbel $version in $source (log: $log)" >&2
if ! (cd "$source" && dpkg-buildpackage -us -uc -J"$(nproc)") >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "package: dpkg-buildpackage failed; the whole log is $log" >&2
    exit 1
fi

# The .changes names every file of the upload on the lines after "Files:".
changes=$build/quorbel_${version}_$(dpkg --print-architecture).changes
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" | sort |
    while read -r file; do echo "$build/$file"; done
echo "$changes"
