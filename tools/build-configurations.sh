#!/bin/sh
# Builds the game with its tests and benchmarks in each configuration that players,
# developers and packagers build, to show that every one compiles and links without a
# warning (each is an error here); it runs nothing. Each configuration has a folder of
# its own, build-configs/NAME, kept for the next run:
#   Release, RelWithDebInfo, Debug   CMake's own flags for that build type
#   Debian                           build type None with the flags dpkg-buildflags gives
#                                    a package with every hardening feature, as debian/rules
#                                    builds it (and, as debhelper does, CPPFLAGS added to
#                                    the compiler flags, since CMake does not read them)
# Usage: tools/build-configurations.sh [NAME...]   (default: all four)
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh
if [ $# -eq 0 ]; then
    set -- Release RelWithDebInfo Debug Debian
fi
for name in "$@"; do
    case $name in
        Release|RelWithDebInfo|Debug|Debian) ;;
        *)
            echo "build-configurations: unknown configuration '$name' (Release, RelWithDebInfo, Debug or Debian)" >&2
            exit 2
            ;;
    esac
done

for name in "$@"; do
    dir=build-configs/$name
    start=$(date +%s)
    if [ "$name" = Debian ]; then
        (
            eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
            CFLAGS="$CFLAGS $CPPFLAGS"
            CXXFLAGS="$CXXFLAGS $CPPFLAGS"
            export CFLAGS CXXFLAGS
            cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
        )
    else
        # The caller's own flags stay out: this is the build type as CMake defines it.
        env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
            cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$name" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    fi
    cmake --build "$dir" -j"$(nproc)"
    echo "build-configurations: $name built in $(($(date +%s) - start)) s"
done
