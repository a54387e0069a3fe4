#!/usr/bin/env bash
# Start-up against its floor: the time from a process's launch to its first
# presented frame, for the game as a player starts it (bench_render
# --startup: a play window, sound, build index 0's first frame) and for the
# least program that shows a frame (bench_startup_floor: SDL2's window, an
# OpenGL 3.3 core context, one clear and swap). Each run gives two figures:
# from just before the launch to the first frame presented (the program
# reads the launch's clock from TL_STARTUP_T0), and the whole process from
# before its start to its end (both leave right after that frame; the end
# adds the system's freeing of what the process held). Runs alternate,
# floor first in every round and the builds after it in turn (the run right
# after the floor was the slower by some 0.05 floors: each build takes each
# place as often), under one X server (Xvfb, Mesa's llvmpipe),
# everything kept to the given processors and llvmpipe to as many threads;
# a machine's load swings the milliseconds, so each run is also given as a
# ratio to the floor of its round.
# Usage: bench/startup_ab.sh ROUNDS PROCESSORS [BUILD...] [-- more bench_render options]
#   BUILD is a bench_render binary (default: this tree's release build), or
#   VAR=value,binary to run it with VAR set.
#   bench/startup_ab.sh 9 8,9 /tmp/before/bench_render build/release/bench/bench_render
#   FLOOR=binary times that floor program (default: this tree's release build).
#   SDL_AUDIODRIVER is "dummy" unless set: a sound device opens as on a
#   player's machine; SDL_AUDIODRIVER=none starts without one.
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,24p "$0"; exit 2; }
rounds=$1 processors=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do builds+=("$1"); shift; done
[ $# -gt 0 ] && shift
[ ${#builds[@]} -gt 0 ] || builds=("$here/build/release/bench/bench_render")
floor=${FLOOR:-$here/build/release/bench/bench_startup_floor}
[ -x "$floor" ] || { echo "no floor program $floor (build bench_startup_floor, or set FLOOR)" >&2; exit 2; }
threads=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$processors")
export LP_NUM_THREADS=$threads SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [ -z "${STARTUP_AB_INNER:-}" ]; then
    # One X server for every run, kept to the processors with them.
    STARTUP_AB_INNER=1 exec taskset -c "$processors" xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$rounds" "$processors" \
        "${builds[@]}" -- "$@"
fi
results=$(mktemp)
trap 'rm -f "$results"' EXIT
run() {  # build [options] -> "ms to the first frame" "ms of the whole process"
    local build=$1 bin=$1 out
    local -a envs=()
    shift
    if [[ $build == *,* ]]; then envs=("${build%%,*}"); bin=${build#*,}; fi
    local start=$EPOCHREALTIME
    out=$(env "${envs[@]}" TL_STARTUP_T0="$start" "$bin" "$@" 2>/dev/null) || return 1
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" '/after the launch/ { f = $4 } END { printf "%.1f %.1f", f, (b - a) * 1000 }' <<<"$out"
}
ratio() { awk -v m="$1" -v f="$2" 'BEGIN { printf "%.2f", m / f }'; }
# One round not counted: the files come into the page cache.
run "$floor" >/dev/null || { echo "the floor failed (run $floor alone to see why)" >&2; exit 1; }
for b in "${builds[@]}"; do
    run "$b" --startup --memory-store "$@" >/dev/null || { echo "$b failed (run it with --startup alone to see why)" >&2; exit 1; }
done
for ((r = 1; r <= rounds; ++r)); do
    read -r ff fw <<<"$(run "$floor")"
    echo "floor $ff $fw" >>"$results"
    echo "floor: $ff ms to the first frame, $fw ms whole"
    for ((k = 0; k < ${#builds[@]}; ++k)); do
        b=${builds[(k + r) % ${#builds[@]}]}
        read -r mf mw <<<"$(run "$b" --startup --memory-store "$@")"
        echo "$b $mf $mw $(ratio "$mf" "$ff") $(ratio "$mw" "$fw")" >>"$results"
        echo "$b: $mf ms to the first frame ($(ratio "$mf" "$ff") floors), $mw ms whole ($(ratio "$mw" "$fw") floors)"
    done
done
echo
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v b="$1" -v c="$2" '$1 == b { print $c }' "$results" | median; }
printf 'floor: medians %s ms to the first frame, %s ms whole, of %d runs; processors %s, llvmpipe threads %s, sound driver %s\n' \
    "$(column floor 2)" "$(column floor 3)" "$rounds" "$processors" "$threads" "$SDL_AUDIODRIVER"
for b in "${builds[@]}"; do
    printf '%s: medians %s ms to the first frame (%s floors), %s ms whole (%s floors), floors being each round'"'"'s\n' \
        "$b" "$(column "$b" 2)" "$(column "$b" 4)" "$(column "$b" 3)" "$(column "$b" 5)"
done
