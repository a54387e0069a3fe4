#!/usr/bin/env bash
# Fails when a file includes a layer above its own (docs/architecture.md,
# "Layers"): arrows point down only, and inside the game the hunt does not
# reach into the menus. Prints every wrong include as file:line.
set -uo pipefail
cd "$(dirname "$0")/.."

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
failed=0

# forbid FOLDER WHAT REASON [EXCEPT]: files under FOLDER must not include
# headers under any of the folders in WHAT (an extended regex of folder
# names); EXCEPT, when given, is a folder regex that stays allowed.
forbid() {
  local folder="$1" what="$2" reason="$3" except="${4:-}"
  [ -d "$folder" ] || return 0
  local found
  found=$(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.inl' \
          "${include}(${what})/" "$folder" || true)
  if [ -n "$except" ] && [ -n "$found" ]; then
    found=$(grep -vE ":[0-9]+:${include#^}(${except})/" <<<"$found" || true)
  fi
  if [ -n "$found" ]; then
    echo "check_layers: $reason:" >&2
    sed 's/^/  /' <<<"$found" >&2
    failed=1
  fi
}

# engine/platform is part of the engine: it too may include engine/ only.
forbid engine   'kit|services|game|app|tests' "the engine includes nothing above it"
forbid kit      'services|game|app|tests'     "the kit includes the engine only"
forbid services 'kit|game|app|tests'          "the services include the engine only"
forbid game     'app|tests'                   "the game includes nothing of the app"
forbid game/core 'game/[a-z_]+'               "game/core is the bottom of the game" 'game/core'
forbid game/hunt 'game/menus'                 "the hunt does not include the menus (the menus launch hunts)"
forbid app      'tests'                       "the app includes no tests"
# A layer's tests build against that layer and what lies below it.
forbid tests/engine   'kit|services|game|app' "engine tests link the engine only"
forbid tests/kit      'services|game|app'     "kit tests link the kit and the engine only"
forbid tests/services 'kit|game|app'          "services tests link the services and the engine only"
forbid tests/game     'app'                   "game tests do not link the app"

# Inside the engine: the platform (window, GPU, sound device) sits on top of
# the subsystems, which never reach up to it; the core's headers name no
# subsystem, so a change to one subsystem rebuilds only what uses it.
for sub in engine/*/; do
  sub=${sub%/}
  [ "$sub" = engine/platform ] && continue
  forbid "$sub" 'engine/platform' "the engine's subsystems do not include the platform"
done

found=$(grep -nE "${include}engine/[a-z_]+/" engine/core/*.hpp | grep -vE ":[0-9]+:${include#^}engine/core/" || true)
if [ -n "$found" ]; then
  echo "check_layers: the engine's core headers include the core only:" >&2
  sed 's/^/  /' <<<"$found" >&2
  failed=1
fi

# The physics' private header (Bullet's types) belongs to the physics files alone.
found=$(grep -rnE --include='*.cpp' --include='*.hpp' "${include}engine/physics/internal\.hpp" \
        engine kit services game app tests bench 2>/dev/null | grep -vE '^engine/physics/[a-z_]+\.cpp:' || true)
if [ -n "$found" ]; then
  echo "check_layers: engine/physics/internal.hpp is the physics files' own:" >&2
  sed 's/^/  /' <<<"$found" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "check_layers: every include points down"
exit "$failed"
