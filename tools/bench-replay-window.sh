#!/bin/bash
# Replays each recording of the corpus (tests/replays/*.qrec) in the window with every
# recorded frame drawn (bench/bench_replay_window), several times, and prints every run's
# line and then per recording the median of each figure over the runs, with the lowest and
# highest median and 99th percentile seen, to show how steady the machine was.
#
#   tools/bench-replay-window.sh [BUILD-DIR [RUNS [RECORDING...]]]   (defaults: build, 3, the corpus)
#
# Without a display it runs itself under xvfb-run (Mesa's llvmpipe draws).
set -euo pipefail

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

build=$(readlink -f "${1:-build}")
RUNS=${2:-3}
shift $(($# < 2 ? $# : 2))
if (($# > 0)); then
    recordings=()
    for r in "$@"; do recordings+=("$(readlink -f "$r")"); done
else
    recordings=("$(dirname "$(readlink -f "$0")")"/../tests/replays/*.qrec)
fi
[[ -x $build/bench/bench_replay_window ]] ||
    { echo "no $build/bench/bench_replay_window (configure with -DQUORBEL_BENCH=ON)" >&2; exit 2; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((run = 1; run <= RUNS; ++run)); do
    for r in "${recordings[@]}"; do
        # A replay that parts from its recording fails here, and so does the script.
        (cd "$build" && SDL_AUDIODRIVER=dummy ./bench/bench_replay_window "$r") | grep -v '^recording ' |
            grep -v ' frames, ' | tee -a "$out"
    done
    echo "run $run of $RUNS done" >&2
done

echo
printf '%-16s %6s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s  %s\n' "median of $RUNS" frames digests median p90 p99 max \
    empty x_med x_p90 x_p99 x_max "median range, p99 range (ms)"
awk '
function median(key, col,   n, i, j, t, a) {
    n = split(values[key, col], a, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    lowest = a[1]; highest = a[n]
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 }
    for (c = 2; c <= NF; ++c) values[$1, c] = values[$1, c] " " $c
}
END {
    for (i = 1; i <= count; ++i) {
        k = order[i]
        printf "%-16s %6d %7d", k, median(k, 2), median(k, 3)
        for (c = 4; c <= 12; ++c) printf " %7.2f", median(k, c)
        median(k, 4); range = sprintf("%.2f-%.2f", lowest, highest)
        median(k, 6); printf "  %s, %.2f-%.2f\n", range, lowest, highest
    }
}' "$out"
