#!/usr/bin/env bash
# Whether two builds play every hunt the same, to the bit: for a change that
# must leave the game's results alone (a faster frame step). For each of the
# 48 per-animal and 25 map hunts, from the same seed: the driver's state hash
# every second for 20 s after Start, then after each of five shots; and the
# built-in hunter's whole run as the headless demo prints it.
#
#   bench/same_play.sh BUILD_A BUILD_B     (build folders, e.g. build/base build/release)
set -euo pipefail
if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_A BUILD_B" >&2
    exit 2
fi

# The driver's commands, one JSON line each.
commands() {
    python3 - <<'PY'
import json
hunts = [{"animal": a, "number": n} for a in ["stag", "wolf", "rabbit", "boar", "duck", "eagle"] for n in range(1, 9)]
hunts += [{"map": m, "time": 600} for m in range(1, 26)]
for hunt in hunts:
    print(json.dumps({"cmd": "seed", "value": 7}))
    print(json.dumps({"cmd": "launch", **hunt}))
    print(json.dumps({"cmd": "call", "object": "Player", "op": "StartBtn"}))
    for _ in range(20):
        print(json.dumps({"cmd": "step", "frames": 60}))
        print(json.dumps({"cmd": "hash"}))
    for _ in range(5):
        print(json.dumps({"cmd": "fire"}))
        print(json.dumps({"cmd": "step", "frames": 30}))
        print(json.dumps({"cmd": "hash"}))
PY
}

# What one build answers and prints: the hashes, then the demo's runs.
play() {
    local game="$1/app/timberline"
    commands | "$game" --driver --memory-store 2>/dev/null | grep -E '"cmd":"(hash|launch)"'
    for animal in stag wolf rabbit boar duck eagle; do
        for n in 1 2 3 4 5 6 7 8; do "$game" --headless --memory-store --hunt "$animal" "$n" 2>&1; done
    done
    for m in $(seq 1 25); do "$game" --headless --memory-store --map "$m" 2>&1; done
}

a=$(mktemp) b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
play "$1" > "$a"
play "$2" > "$b"
if cmp -s "$a" "$b"; then
    echo "same: $(grep -c '"cmd":"hash"' "$a") state hashes and 73 hunter's runs agree"
else
    echo "different:"
    diff "$a" "$b" | head -20
    exit 1
fi
