#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the game (see --help).
# The set-up and the build say nothing unless they fail; their output is kept
# in build/play.log and shown when they do.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/play.log
if ! { scripts/setup.sh && cmake --preset release && cmake --build --preset release -j "$(nproc)" --target timberline; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "play: the build failed (the output above is kept in $log)" >&2
  exit 1
fi
exec build/release/app/timberline "$@"
