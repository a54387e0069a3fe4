#!/usr/bin/env bash
# Two or more builds (or one build under different environment variables)
# compared by the render benchmark, their runs interleaved so a machine that
# speeds up or slows down sways each the same. Every round starts with the
# two floors, the same window opened the same way: "clear" (bench_render
# --floor clear: cleared and presented, nothing drawn) and "quad" (--floor
# quad: one full-screen quad in one colour as well, the cheapest frame that
# covers the screen). A machine's load swings the milliseconds twofold, so
# each build's median is also given as so many of each floor.
# Prints every run, then for the floors and each build the median over its
# runs of the frame's median, 95th percentile and processor time a frame.
# Usage: bench/render_ab.sh ROUNDS PROCESSORS BUILD... [-- more bench_render options]
#   BUILD is a bench_render binary, or VAR=value,binary to run it with VAR set.
#   bench/render_ab.sh 5 10,11 /tmp/before/bench_render build/release/bench/bench_render -- --map 22
#   FLOOR=binary times the floor with that bench_render (default: this tree's release build).
# Frames alternating between two ways inside one run are not a fair test of a
# change that alters how the work overlaps (a flush, threads): its cost can
# land in the frame after, which belongs to the other way. Runs like these are.
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,19p "$0"; exit 2; }
rounds=$1 processors=$2
shift 2
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do builds+=("$1"); shift; done
[ $# -gt 0 ] && shift
frames=${FRAMES:-300}
floor=${FLOOR:-$(cd "$(dirname "$0")/.." && pwd)/build/release/bench/bench_render}
[ -x "$floor" ] || { echo "no floor program $floor (build bench_render, or set FLOOR)" >&2; exit 2; }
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
ratio() { awk -v m="$1" -v f="$2" 'BEGIN { printf "%.2f", m / f }'; }
for ((r = 1; r <= rounds; ++r)); do
    for f in clear quad; do
        line=$(run "$floor" --floor "$f") || { echo "the $f floor failed (run $floor --floor $f alone to see why)" >&2; exit 1; }
        echo "$f $line" | tee -a "$results"
        declare "floor_$f=${line%% *}"
    done
    for b in "${builds[@]}"; do
        line=$(run "$b" "$@") || { echo "$b: the benchmark failed (run it alone to see why)" >&2; exit 1; }
        echo "$b $line" >>"$results"
        echo "$b $line ($(ratio "${line%% *}" "$floor_clear") clear floors, $(ratio "${line%% *}" "$floor_quad") quad floors)"
    done
done
echo
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v b="$1" -v c="$2" '$1 == b { print $c }' "$results" | median; }
clearMedian=$(column clear 2) quadMedian=$(column quad 2)
for b in clear quad "${builds[@]}"; do
    m=$(column "$b" 2)
    printf '%s: median %s ms (%s clear floors, %s quad floors), 95th %s ms, processor %s ms a frame (medians of %d runs)\n' \
        "$b" "$m" "$(ratio "$m" "$clearMedian")" "$(ratio "$m" "$quadMedian")" "$(column "$b" 3)" "$(column "$b" 4)" "$rounds"
done
