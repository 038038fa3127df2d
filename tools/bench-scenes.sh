#!/bin/bash
# Runs the scene benchmark (bench/bench_scenes) several times and prints the median of
# every figure over the runs. With a second build folder the two builds run in turn, run
# for run, so both see the same load, and their medians are printed side by side.
#
#   tools/bench-scenes.sh [BUILD-DIR [RUNS [OTHER-BUILD-DIR]]]   (defaults: build, 5)
#
# Extra options for bench_scenes go in BENCH_ARGS (for example BENCH_ARGS="--frames 600").
# Without a display it runs itself under xvfb-run (Mesa's llvmpipe draws).
set -euo pipefail

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

builds=("$(readlink -f "${1:-build}")")
RUNS=${2:-5}
[[ -n ${3:-} ]] && builds+=("$(readlink -f "$3")")
for b in "${builds[@]}"; do
    [[ -x $b/bench/bench_scenes ]] || { echo "no $b/bench/bench_scenes (configure with -DQUORBEL_BENCH=ON)" >&2; exit 2; }
done

outs=()
for b in "${builds[@]}"; do
    outs+=("$(mktemp)")
done
trap 'rm -f "${outs[@]}"' EXIT

for ((run = 1; run <= RUNS; ++run)); do
    for i in "${!builds[@]}"; do
        # shellcheck disable=SC2086
        (cd "${builds[$i]}" && SDL_AUDIODRIVER=dummy ./bench/bench_scenes ${BENCH_ARGS:-}) >>"${outs[$i]}"
    done
    echo "run $run of $RUNS done" >&2
done

# Medians per scene and view (frame rows), per scene and layer, and of the update alone.
summarise()
{
    awk '
    function median(key,   n, i, j, t, a) {
        n = split(values[key], a, " ")
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function add(key, v) { if (!(key in values)) order[++count] = key; values[key] = values[key] " " v }
    $3 == "top" || $3 == "whole" {
        scene = $1 " " $2 " " $3
        add(scene " median", $6); add(scene " p99", $7); add(scene " empty", $8)
        add(scene " x_empty", $9); add(scene " p99/median", $10); add(scene " x_10", $11)
        add(scene " p99 drawing", $12); add(scene " p99 taking", $13); add(scene " CPU ms", $14)
    }
    $3 == "layers" {
        for (i = 12; i < NF; i += 2) add($1 " " $2 " layer " $i " (ms)", $(i + 1))
    }
    $3 == "update" { add($1 " " $2 " update alone (us)", $6) }
    END { for (i = 1; i <= count; ++i) printf "%-44s %8.2f\n", order[i], median(order[i]) }
    ' "$1"
}

if (( ${#builds[@]} == 1 )); then
    summarise "${outs[0]}"
else
    printf '%-44s %8s %8s\n' "median of $RUNS runs" first second
    paste -d' ' <(summarise "${outs[0]}") <(summarise "${outs[1]}" | awk '{ print $NF }') |
        awk '{ v2 = $NF; v1 = $(NF - 1); $NF = ""; $(NF - 1) = ""; printf "%-44s %8.2f %8.2f\n", $0, v1, v2 }'
fi
