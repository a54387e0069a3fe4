#!/usr/bin/env python3
"""Ground heights of a hunt scene, for placing animals and their points.

    scripts/ground.py Level1 40 -50 -90 60     # prints "x z height" per point

Asks the game's own driver (build/release/app/timberline), so the heights are
those of the terrain the scene really builds. Build the release preset first.
"""
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME = ROOT / "build" / "release" / "app" / "timberline"


def heights(scene, points):
    """[(x, z)] -> [height] on the active terrain of `scene`."""
    lines = [{"cmd": "load", "scene": scene}] + [{"cmd": "ground", "x": x, "z": z} for x, z in points]
    lines.append({"cmd": "quit"})
    out = subprocess.run([str(GAME), "--driver", "--memory-store"], check=True, capture_output=True, text=True,
                         input="\n".join(json.dumps(l) for l in lines) + "\n").stdout
    answers = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
    if not answers or not answers[0].get("ok"):
        sys.exit(f"cannot load {scene}: {answers[0] if answers else out}")
    return [a["height"] for a in answers if a.get("cmd") == "ground"]


def main(argv):
    if len(argv) < 3 or len(argv) % 2 == 0:
        sys.exit(__doc__)
    values = [float(v) for v in argv[1:]]
    points = list(zip(values[0::2], values[1::2]))
    for (x, z), h in zip(points, heights(argv[0], points)):
        print(f"{x:g} {z:g} {h:.2f}")


if __name__ == "__main__":
    main(sys.argv[1:])
