#!/bin/sh
# Re-records the replay corpus in tests/replays/ after a deliberate change to the
# simulation: plays its scripted games again, writes each recording and, beside it, the
# summary line a headless replay prints (NAME.expected). Commit both with the change.
#
#   tools/record-corpus.sh [build-folder]      (default build)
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
