#!/bin/sh
# Fuzzes the game's two file readers with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the picture reader (TgaImage::load), seeded with the test
# fixtures and the game's pictures, and the recording reader (ReplayReader), seeded with
# the replay corpus. The time given is shared between them.
#
#   tools/fuzz.sh [seconds]        builds in build-fuzz/ and runs for that long in all (60)
#
# A long run, e.g. overnight on both cores (new inputs collect in build-fuzz/corpus-NAME
# and are reused by the next run):
#
#   tools/fuzz.sh 0     # builds only, then:
#   build-fuzz/fuzz/fuzz_tga -jobs=2 -workers=2 -max_total_time=28800 -max_len=65536 \
#       -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus-tga tests/fixtures/tga res/images
#   build-fuzz/fuzz/fuzz_replay -jobs=2 -workers=2 -max_total_time=28800 -max_len=65536 \
#       -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus-replay tests/replays
#
# A crash leaves its input in build-fuzz/artifacts/ and makes this script fail. Mend
# the reader, keep the input as a fixture (tests/fixtures/tga/regress_<what>.tga for a
# picture, a case of ReplayTest's bad-file table for a recording) and add a test of it.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DQUORBEL_FUZZ=ON -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" --target fuzz_tga fuzz_replay
if [ "$seconds" -le 0 ]; then
    exit 0
fi
each=$(( (seconds + 1) / 2 ))

mkdir -p "$build/corpus-tga" "$build/corpus-replay" "$build/artifacts"
# New inputs go to the first folder only; the seed folders are never written.
seeds="$root/tests/fixtures/tga"
if ls "$root"/res/images/*.tga >/dev/null 2>&1; then
    seeds="$seeds $root/res/images"
fi
# shellcheck disable=SC2086
"$build/fuzz/fuzz_tga" -max_total_time="$each" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$build/corpus-tga" $seeds
"$build/fuzz/fuzz_replay" -max_total_time="$each" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$build/corpus-replay" "$root/tests/replays"
