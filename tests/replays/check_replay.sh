#!/bin/sh
# Replays one recording of the corpus headless and compares its summary line with the one
# stored beside it (NAME.expected). A change to the simulation fails here with the frame
# where the replay parted from the recording. tools/record-corpus.sh re-records the corpus
# after a deliberate change.
# Usage: check_replay.sh PATH-TO-QUORBEL RECORDING
set -u
game=$1
recording=$2
expected=${recording%.qrec}.expected

# In a sanitizer build a leak, a memory error or undefined behaviour ends the replay with
# a report and a status that is not 0.
summary=$("$game" --replay "$recording" --headless)
status=$?
if [ "$status" -ne 0 ]; then
    echo "replay of $recording ended with status $status" >&2
    exit 1
fi
if [ "$summary" != "$(cat "$expected")" ]; then
    echo "replay of $recording: the summary changed" >&2
    echo "expected: $(cat "$expected")" >&2
    echo "got:      $summary" >&2
    exit 1
fi
echo "$summary"
