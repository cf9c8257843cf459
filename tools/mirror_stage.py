#!/usr/bin/env python3
"""Mirrors a stage left to right, with its solution and lose scripts, so a
layout can serve with the door on the other side.

    tools/mirror_stage.py N [N ...]

Every x of the stage scene (object positions, collider and drawn points,
offsets, centres, shape turns, the cannon's direction) and of the swipes of
assets/scenes/stageN.solution.json and stageN.lose.json is negated, in place.
Check the result with tools/playtest.py: mirrored physics is close to, not
exactly, the original.
"""
import json
import sys
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "assets" / "scenes"


def flip_point(p):
    return [-p[0]] + list(p[1:])


def mirror(node, key=None):
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k in ("position", "center", "offset", "direction", "anchor") and isinstance(v, list) and len(v) >= 2 \
                    and all(isinstance(x, (int, float)) for x in v):
                out[k] = flip_point(v)
            elif k == "points" and isinstance(v, list) and v and isinstance(v[0], list):
                # Reversed as well, so a polygon keeps its winding.
                out[k] = [flip_point(p) for p in reversed(v)]
            elif k == "rotation" and isinstance(v, (int, float)):
                out[k] = -v
            elif k == "rotation" and isinstance(v, list) and len(v) == 3:
                out[k] = [v[0], v[1], -v[2]]
            elif k == "bounds" and isinstance(v, list) and len(v) == 2:
                out[k] = [[-v[1][0], v[0][1]], [-v[0][0], v[1][1]]]
            elif k == "swipe":
                out[k] = [flip_point(p) for p in v]
            elif k in ("down", "move", "up"):
                out[k] = flip_point(v)
            else:
                out[k] = mirror(v, k)
        return out
    if isinstance(node, list):
        return [mirror(x, key) for x in node]
    return node


def main():
    for number in sys.argv[1:]:
        for name in (f"stage{number}.json", f"stage{number}.solution.json", f"stage{number}.lose.json"):
            path = SCENES / name
            data = json.loads(path.read_text())
            if name.endswith(".solution.json") or name.endswith(".lose.json"):
                if data.get("coordinates", "world") != "world":
                    sys.exit(f"{name}: only world coordinates can be mirrored")
            path.write_text(json.dumps(mirror(data), indent=2) + "\n")
            print("mirrored", path)


if __name__ == "__main__":
    main()
