#!/bin/sh
# Fuzzes the picture reader (TgaImage::load) with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, seeded with the test fixtures and the game's pictures.
#
#   tools/fuzz.sh [seconds]        builds in build-fuzz/ and runs for that long (60)
#
# A long run, e.g. overnight on both cores (new inputs collect in build-fuzz/corpus and
# are reused by the next run):
#
#   tools/fuzz.sh 0     # builds only, then:
#   build-fuzz/fuzz/fuzz_tga -jobs=2 -workers=2 -max_total_time=28800 -max_len=65536 \
#       -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus tests/fixtures/tga res/images
#
# A crash leaves its input in build-fuzz/artifacts/ and makes this script fail. Mend
# the reader, keep the input as tests/fixtures/tga/regress_<what>.tga and add a case
# loading it to tests/unit/TgaImageTest.cpp.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" --target fuzz_tga
if [ "$seconds" -le 0 ]; then
    exit 0
fi

mkdir -p "$build/corpus" "$build/artifacts"
seeds="$root/tests/fixtures/tga"
if ls "$root"/res/images/*.tga >/dev/null 2>&1; then
    seeds="$seeds $root/res/images"
fi
# New inputs go to the first folder only; the seed folders are never written.
# shellcheck disable=SC2086
"$build/fuzz/fuzz_tga" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$build/corpus" $seeds
