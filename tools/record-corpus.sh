#!/bin/sh
# Re-records the replay corpus in tests/replays/ after a deliberate change to the
# simulation: plays its scripted games again, writes each recording and, beside it, the
# summary line a headless replay prints (NAME.expected). Commit both with the change.
#
#   tools/record-corpus.sh [build-folder]      (default build)
#
# The recordings are written in the format the game writes now (version 2), but for
# pause-keys-format1, which is played as the versions before the pause played and written
# in their format, 1, so that p and Escape in a version-1 game stay tested. The corpus
# committed before it came holds version-1 files; they keep replaying, and are kept as they
# are for that, until a change to the simulation makes them diverge and this script
# replaces them. Nothing compares a recording's bytes: the corpus test compares the
# summary line, and version 1 stays tested by ReplayTest (a recording rewritten with a
# version-1 header replays to the same summary).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorbel quorbel_record_corpus
"$build/tests/quorbel_record_corpus" "$root/tests/replays"
for recording in "$root"/tests/replays/*.qrec; do
    "$build/quorbel" --replay "$recording" --headless >"${recording%.qrec}.expected"
    echo "$(basename "$recording"): $(cat "${recording%.qrec}.expected")"
done
