#!/usr/bin/env bash
# The render benchmark: start-up to the first frame of build index 0 (the
# splash), every menu scene's load and first frame, then a scripted hunt (wolf
# hunt 1 unless told, Start, N frames) drawn in a 1280 x 720 window, printing
# triangles a frame (by kind), frame-time percentiles, the game's own step,
# processor time a frame, the hunt's launch to its first frame and peak memory.
# Runs bench_render (bench/render_bench_main.cpp) under Xvfb (Mesa's software
# rasteriser) when there is no screen; --floor times the empty frame instead
# (--floor quad: with one full-screen quad in one colour).
# Usage: bench/render_bench.sh [FRAMES] [more bench_render or timberline options]
#   bench/render_bench.sh 600 --hunt wolf 3
#   bench/render_bench.sh 600 --map 22 --cores 2     # a two-core laptop: keeps to two
#                                                     # processors, the GL driver's threads too
# The same by hand, without --cores:
#   LP_NUM_THREADS=2 taskset -c 2,3 build/release/bench/bench_render --bench-frames 600 --memory-store
# The three hunts the frame budget is set for, on two cores:
#   for h in "--hunt wolf 1" "--map 22" "--hunt wolf 3"; do bench/render_bench.sh 600 $h --cores 2; done
# --cores takes the first N processors the process may use: on a shared machine
# give it idle ones (see /proc/stat or top), or one busy processor sways every run:
#   taskset -c 10,11 bench/render_bench.sh 300 --cores 2
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-600}"
shift || true
bin=build/release/bench/bench_render
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release -j 6 --target bench_render; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --bench-frames "$frames" --memory-store "$@"
fi
exec "$bin" --bench-frames "$frames" --memory-store "$@"
