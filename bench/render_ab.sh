#!/usr/bin/env bash
# Two or more builds (or one build under different environment variables)
# compared by the render benchmark, their runs interleaved so a machine that
# speeds up or slows down sways each the same. Prints every run, then for each
# build the median over its runs of the frame's median, 95th percentile and
# processor time a frame.
# Usage: bench/render_ab.sh ROUNDS PROCESSORS BUILD... [-- more timberline options]
#   BUILD is a timberline binary, or VAR=value,binary to run it with VAR set.
#   bench/render_ab.sh 5 10,11 /tmp/before/timberline build/release/app/timberline -- --map 22
# Frames alternating between two ways inside one run are not a fair test of a
# change that alters how the work overlaps (a flush, threads): its cost can
# land in the frame after, which belongs to the other way. Runs like these are.
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,13p "$0"; exit 2; }
rounds=$1 processors=$2
shift 2
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do builds+=("$1"); shift; done
[ $# -gt 0 ] && shift
frames=${FRAMES:-300}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
run() {  # build [options] -> "median p95 cpu"
    local build=$1 bin=$1
    local -a envs=()
    shift
    if [[ $build == *,* ]]; then envs=("${build%%,*}"); bin=${build#*,}; fi
    env "${envs[@]}" taskset -c "$processors" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$bin" --bench-frames "$frames" --memory-store --cores 2 "$@" 2>/dev/null |
        awk '/frame time ms/ { gsub(",", ""); m = $5; p = $7 }
             /processor time a frame/ { c = $(NF - 1) }
             END { print m, p, c }'
}
for ((r = 1; r <= rounds; ++r)); do
    for b in "${builds[@]}"; do
        line=$(run "$b" "$@") || { echo "$b: the benchmark failed (run it alone to see why)" >&2; exit 1; }
        echo "$b $line" | tee -a "$results"
    done
done
echo
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for b in "${builds[@]}"; do
    rows=$(awk -v b="$b" '$1 == b' "$results")
    printf '%s: median %s ms, 95th %s ms, processor %s ms a frame (medians of %d runs)\n' "$b" \
        "$(echo "$rows" | awk '{ print $2 }' | median)" "$(echo "$rows" | awk '{ print $3 }' | median)" \
        "$(echo "$rows" | awk '{ print $4 }' | median)" "$rounds"
done
