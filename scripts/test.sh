#!/usr/bin/env bash
# Sets up, builds and runs every test. `scripts/test.sh sanitize` runs them
# under the address and undefined-behaviour sanitizers instead. The layering
# check comes first: it takes a moment and needs no build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
scripts/check_layers.sh
scripts/setup.sh
scripts/check_sizes.py
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
