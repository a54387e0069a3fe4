#!/usr/bin/env bash
# The render benchmark: start-up to the first frame of build index 0 (the
# splash), every menu scene's load and first frame, then a scripted hunt (wolf
# hunt 1, Start, N frames) drawn in a 1280 x 720 window, printing frame-time
# percentiles, the hunt's launch to its first frame and peak memory. Runs under Xvfb (Mesa's software rasteriser) when there is no screen.
# Usage: bench/render_bench.sh [FRAMES] [more timberline options, e.g. --hunt stag 2]
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-600}"
shift || true
bin=build/release/app/timberline
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target timberline; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --bench-frames "$frames" --memory-store "$@"
fi
exec "$bin" --bench-frames "$frames" --memory-store "$@"
