#!/usr/bin/env python3
"""Draws the game's scenery as vector sprites (assets/sprites/README.md).

    tools/make_art.py [SPRITES_DIR]      (default: assets/sprites)

Writes the sky gradient, clouds, hills and textured ground pieces. Standard
library only; the scatter of stones and tufts is seeded, so the files come
out the same on every run. Hand-drawn sprites (character, buttons, rope) sit
beside these as plain JSON and are not touched.
"""

import json
import math
import os
import random
import sys


def hex_colour(rgb, alpha=None):
    text = "#%02x%02x%02x" % tuple(max(0, min(255, round(c))) for c in rgb)
    return text if alpha is None else text + "%02x" % round(alpha * 255)


def parse(colour):
    colour = colour.lstrip("#")
    return [int(colour[i:i + 2], 16) for i in (0, 2, 4)]


def blend(a, b, t):
    a, b = parse(a), parse(b)
    return [x + (y - x) * t for x, y in zip(a, b)]


def gradient(stops, t):
    """Colour at t (0 bottom .. 1 top) through [(t, colour), ...] stops."""
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return blend(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0)
    return parse(stops[-1][1])


def r3(value):
    return round(value, 3)


DAY_SKY = [(0.0, "#e4f6fb"), (0.3, "#a9dcf4"), (0.7, "#5fb0e6"), (1.0, "#3a86d4")]
DUSK_SKY = [(0.0, "#ffd9a0"), (0.3, "#f7a872"), (0.7, "#c86f86"), (1.0, "#6d4c8c")]
NIGHT_SKY = [(0.0, "#5a6aa0"), (0.35, "#3b4a82"), (0.75, "#22305e"), (1.0, "#141d40")]


def sky(stops=DAY_SKY, sun=((1.8, 3.3), "#fff6c8", "#fff3b0"), stars=0):
    width, height, bands = 6.4, 10.4, 48
    shapes = []
    step = height / bands
    for i in range(bands):
        y = -height / 2 + (i + 0.5) * step
        colour = gradient(stops, (i + 0.5) / bands)
        # Bands overlap a little so no seam shows between them.
        shapes.append({"type": "box", "center": [0, r3(y)], "size": [width, r3(step * 1.3)], "fill": hex_colour(colour)})
    # A few stars on a night sky, above the hills.
    rng = random.Random(31)
    for _ in range(stars):
        x, y = rng.uniform(-width / 2, width / 2), rng.uniform(0.5, height / 2)
        shapes.append({"type": "circle", "center": [r3(x), r3(y)], "radius": r3(rng.uniform(0.02, 0.05)),
                       "fill": hex_colour(parse("#ffffff"), rng.uniform(0.5, 0.9))})
    # The sun (or the moon), with a soft glow in rings.
    (cx, cy), glow, face = sun
    for radius, alpha in ((1.1, 0.08), (0.8, 0.12), (0.58, 0.2)):
        shapes.append({"type": "circle", "center": [cx, cy], "radius": radius, "fill": hex_colour(parse(glow), alpha)})
    shapes.append({"type": "circle", "center": [cx, cy], "radius": 0.42, "fill": face})
    return {"pixelsPerUnit": 48, "bounds": [[-width / 2, -height / 2], [width / 2, height / 2]], "shapes": shapes}


def sky_band(stops=DAY_SKY):
    # The sky's gradient alone, one unit wide, and its top colour on far
    # above: stretched across, it carries the sky to the edges of any screen.
    height, bands, above = 10.4, 48, 30.0
    shapes = []
    step = height / bands
    for i in range(bands):
        y = -height / 2 + (i + 0.5) * step
        colour = gradient(stops, (i + 0.5) / bands)
        shapes.append({"type": "box", "center": [0, r3(y)], "size": [1, r3(step * 1.3)], "fill": hex_colour(colour)})
    shapes.append({"type": "box", "center": [0, r3(height / 2 + above / 2)], "size": [1, above],
                   "fill": hex_colour(gradient(stops, 1.0))})
    return {"pixelsPerUnit": 16, "shapes": shapes}


def cloud(puffs, seed):
    rng = random.Random(seed)
    shapes = []
    # Shadowed underside first, then the bright puffs, then highlights.
    for x, y, r in puffs:
        shapes.append({"type": "circle", "center": [r3(x + 0.03), r3(y - 0.06)], "radius": r, "fill": "#c9dcec"})
    for x, y, r in puffs:
        shapes.append({"type": "circle", "center": [x, y], "radius": r, "fill": "#ffffff"})
    for x, y, r in puffs[: len(puffs) // 2]:
        shapes.append({"type": "circle", "center": [r3(x - r * 0.25), r3(y + r * 0.3)], "radius": r3(r * 0.35),
                       "fill": hex_colour(parse("#ffffff"), 0.6 + rng.random() * 0.2)})
    return {"pixelsPerUnit": 64, "shapes": shapes}


def hills(layers, seed):
    rng = random.Random(seed)
    shapes = []
    for colour, shade, humps in layers:
        for x, y, rx, ry in humps:
            shapes.append({"type": "ellipse", "center": [x, y], "radii": [rx, ry], "fill": colour})
            # A darker flank gives each hump some roundness.
            shapes.append({"type": "ellipse", "center": [r3(x + rx * 0.35), r3(y - ry * 0.1)], "radii": [r3(rx * 0.55), r3(ry * 0.8)],
                           "fill": hex_colour(parse(shade), 0.35)})
            # A few round trees along the crest.
            for _ in range(2):
                tx = x + (rng.random() - 0.5) * rx * 1.1
                ty = y + ry * (0.75 - abs(tx - x) / rx * 0.5)
                shapes.append({"type": "line", "points": [[r3(tx), r3(ty - 0.12)], [r3(tx), r3(ty + 0.05)]], "width": 0.04, "color": "#6b4a2a"})
                shapes.append({"type": "circle", "center": [r3(tx), r3(ty + 0.12)], "radius": r3(0.1 + rng.random() * 0.05), "fill": shade})
    return {"pixelsPerUnit": 64, "shapes": shapes}


def ground(width, depth, seed):
    """A block of earth whose top edge lies at y = 0.5 (a collider of height 1)."""
    rng = random.Random(seed)
    top = 0.5
    bottom = top - depth
    shapes = []
    strata = 6
    for i in range(strata):
        y0 = top - 0.2 - (depth - 0.2) * i / strata
        y1 = top - 0.2 - (depth - 0.2) * (i + 1) / strata
        colour = blend("#8a5a32", "#4e3219", i / (strata - 1))
        shapes.append({"type": "box", "center": [0, r3((y0 + y1) / 2)], "size": [width, r3(y0 - y1 + 0.02)], "fill": hex_colour(colour)})
    # Stones and pebbles scattered through the earth.
    for _ in range(int(width * 4)):
        x = (rng.random() - 0.5) * (width - 0.3)
        y = top - 0.35 - rng.random() * (depth - 0.5)
        rx = 0.05 + rng.random() * 0.1
        shade = blend("#a08060", "#5e4630", rng.random())
        shapes.append({"type": "ellipse", "center": [r3(x), r3(y)], "radii": [r3(rx), r3(rx * 0.65)],
                       "rotation": round(rng.random() * 40 - 20), "fill": hex_colour(shade), "outline": "#3e2814", "outlineWidth": 0.015})
        shapes.append({"type": "circle", "center": [r3(x - rx * 0.3), r3(y + rx * 0.25)], "radius": r3(rx * 0.25), "fill": "#c8ae8c60"})
    # Roots near the top.
    for _ in range(int(width)):
        x = (rng.random() - 0.5) * (width - 0.4)
        shapes.append({"type": "line", "points": [[r3(x), top - 0.22], [r3(x + 0.06), top - 0.36], [r3(x - 0.02), top - 0.5]],
                       "width": 0.025, "color": "#5a3a1c"})
    # Grass: a dark underside, the strip, a lit top and tufts.
    shapes.append({"type": "box", "center": [0, top - 0.2], "size": [width, 0.08], "fill": "#2f7d32"})
    shapes.append({"type": "box", "center": [0, top - 0.1], "size": [width, 0.2], "fill": "#4caf50"})
    shapes.append({"type": "box", "center": [0, top - 0.025], "size": [width, 0.05], "fill": "#7bd86a"})
    x = -width / 2
    while x < width / 2:
        h = 0.06 + rng.random() * 0.08
        w = 0.05 + rng.random() * 0.04
        shapes.append({"type": "polygon", "points": [[r3(x), top - 0.01], [r3(x + w), top - 0.01], [r3(x + w * 0.4), r3(top + h)]],
                       "fill": "#5cc04e" if rng.random() < 0.6 else "#3f9e3a"})
        x += w + rng.random() * 0.12
    for _ in range(int(width)):
        fx = (rng.random() - 0.5) * (width - 0.3)
        petal = "#ffffff" if rng.random() < 0.5 else "#ffd43b"
        shapes.append({"type": "line", "points": [[r3(fx), top], [r3(fx), top + 0.1]], "width": 0.02, "color": "#2f7d32"})
        shapes.append({"type": "circle", "center": [r3(fx), top + 0.12], "radius": 0.035, "fill": petal})
    half = width / 2
    return {"pixelsPerUnit": 64, "bounds": [[-half, bottom], [half, top + 0.2]], "shapes": shapes}


def pit_wall(width, height, seed):
    """The back of a hole in the ground: dark earth, darkest under the rim."""
    rng = random.Random(seed)
    shapes = []
    bands = 8
    for i in range(bands):
        y0 = height / 2 - height * i / bands
        colour = blend("#1a110a", "#3a2616", i / (bands - 1))
        shapes.append({"type": "box", "center": [0, r3(y0 - height / bands / 2)], "size": [width, r3(height / bands + 0.02)],
                       "fill": hex_colour(colour)})
    for _ in range(int(width * height * 3)):
        x = (rng.random() - 0.5) * (width - 0.2)
        y = (rng.random() - 0.5) * (height - 0.3) - 0.1
        rx = 0.04 + rng.random() * 0.06
        shapes.append({"type": "ellipse", "center": [r3(x), r3(y)], "radii": [r3(rx), r3(rx * 0.6)], "fill": "#4a3420"})
    return {"pixelsPerUnit": 64, "bounds": [[-width / 2, -height / 2], [width / 2, height / 2]], "shapes": shapes}


def pit_floor(width, height, centre, seed):
    """The bottom of a hole: packed earth with a crumbly lit top."""
    rng = random.Random(seed)
    top = centre + height / 2
    shapes = [{"type": "box", "center": [0, centre], "size": [width, height], "fill": "#4a3320"},
              {"type": "box", "center": [0, r3(top - 0.04)], "size": [width, 0.08], "fill": "#6e4c2c"}]
    for _ in range(int(width * 5)):
        x = (rng.random() - 0.5) * (width - 0.1)
        y = top - 0.1 - rng.random() * (height - 0.15)
        shapes.append({"type": "circle", "center": [r3(x), r3(y)], "radius": r3(0.025 + rng.random() * 0.04),
                       "fill": hex_colour(blend("#7a5a3a", "#3a2616", rng.random()))})
    return {"pixelsPerUnit": 64, "shapes": shapes}


def round_button(face, rim, lip, glyph):
    """A round push button, 1 unit across: a lit face standing on a darker
    lip, with a white glyph that casts a soft shadow."""
    base = [
        {"type": "circle", "center": [0, -0.04], "radius": 0.48, "fill": lip},
        {"type": "circle", "center": [0, 0.03], "radius": 0.46, "fill": face, "outline": rim, "outlineWidth": 0.04},
        {"type": "ellipse", "center": [0, 0.2], "radii": [0.3, 0.15], "fill": "#ffffff48"},
        {"type": "ellipse", "center": [-0.14, 0.26], "radii": [0.08, 0.04], "rotation": 20, "fill": "#ffffff70"},
    ]
    return {"pixelsPerUnit": 128, "bounds": [[-0.52, -0.52], [0.52, 0.52]], "shapes": base + glyph["shapes"]}


def arc(cx, cy, radius, start, end, steps=18):
    points = []
    for k in range(steps + 1):
        a = math.radians(start + (end - start) * k / steps)
        points.append([r3(cx + radius * math.cos(a)), r3(cy + radius * math.sin(a))])
    return points


def icon(shapes):
    """White icon shapes with a soft dark drop shadow, 1 unit across."""
    shadowed = []
    for shape in shapes:
        shadow = json.loads(json.dumps(shape))
        for key in ("center",):
            if key in shadow:
                shadow[key] = [shadow[key][0] + 0.02, shadow[key][1] - 0.03]
        if "points" in shadow:
            shadow["points"] = [[x + 0.02, y - 0.03] for x, y in shadow["points"]]
        for key in ("fill", "color"):
            if key in shadow:
                shadow[key] = "#00000040"
        shadowed.append(shadow)
    return {"pixelsPerUnit": 128, "bounds": [[-0.5, -0.5], [0.5, 0.5]], "shapes": shadowed + shapes}


def home_icon():
    return icon([
        {"type": "polygon", "points": [[-0.27, 0.02], [0, 0.27], [0.27, 0.02]], "fill": "#ffffff"},
        {"type": "box", "center": [0, -0.1], "size": [0.36, 0.26], "cornerRadius": 0.03, "fill": "#ffffff"},
        {"type": "box", "center": [0.15, 0.17], "size": [0.06, 0.12], "fill": "#ffffff"},
    ])


def restart_icon():
    return icon([
        {"type": "line", "points": arc(0, 0, 0.2, 100, 380), "width": 0.08, "color": "#ffffff"},
        # The head sits where the arc ends and points on round it.
        {"type": "polygon", "points": [[0.28, 0.16], [0.07, 0.04], [0.1, 0.26]], "fill": "#ffffff"},
    ])


def next_icon():
    return icon([{"type": "polygon", "points": [[-0.13, -0.22], [0.22, 0], [-0.13, 0.22]], "fill": "#ffffff"}])


def hint_icon():
    # A light bulb: the glass, its screw base and a glint.
    return icon([
        {"type": "circle", "center": [0, 0.07], "radius": 0.17, "fill": "#ffffff"},
        {"type": "polygon", "points": [[-0.1, -0.05], [0.1, -0.05], [0.07, -0.14], [-0.07, -0.14]], "fill": "#ffffff"},
        {"type": "box", "center": [0, -0.18], "size": [0.13, 0.05], "cornerRadius": 0.02, "fill": "#ffffff"},
        {"type": "box", "center": [0, -0.24], "size": [0.09, 0.04], "cornerRadius": 0.02, "fill": "#ffffff"},
    ])


def video_badge():
    # The small sign on a button that a video unlocks: a play mark on red.
    return {"pixelsPerUnit": 128, "bounds": [[-0.5, -0.5], [0.5, 0.5]], "shapes": [
        {"type": "circle", "radius": 0.46, "fill": "#e03131", "outline": "#ffffff", "outlineWidth": 0.08},
        {"type": "polygon", "points": [[-0.12, -0.2], [0.22, 0], [-0.12, 0.2]], "fill": "#ffffff"},
    ]}


def hint_dot():
    # One dot of a hinted cut: white, ringed dark so it shows on sky and ground.
    return {"pixelsPerUnit": 128, "bounds": [[-0.5, -0.5], [0.5, 0.5]], "shapes": [
        {"type": "circle", "radius": 0.42, "fill": "#ffffff", "outline": "#2b2b2b", "outlineWidth": 0.1},
    ]}


def panel():
    return {"pixelsPerUnit": 100, "bounds": [[-2.9, -2.7], [2.9, 2.7]], "shapes": [
        {"type": "box", "center": [0.04, -0.08], "size": [5.6, 5.2], "cornerRadius": 0.5, "fill": "#00000040"},
        {"type": "box", "size": [5.6, 5.2], "cornerRadius": 0.5, "fill": "#fff4d6", "outline": "#c08a3a", "outlineWidth": 0.1},
        {"type": "box", "center": [0, -0.35], "size": [5.0, 3.9], "cornerRadius": 0.35, "fill": "#fbe7b8"},
    ]}


def ribbon():
    return {"pixelsPerUnit": 100, "bounds": [[-3.3, -0.7], [3.3, 0.7]], "shapes": [
        {"type": "polygon", "points": [[-3.2, -0.45], [-2.5, -0.45], [-2.5, 0.35], [-3.2, 0.35], [-2.9, -0.05]], "fill": "#b83a2e"},
        {"type": "polygon", "points": [[3.2, -0.45], [2.5, -0.45], [2.5, 0.35], [3.2, 0.35], [2.9, -0.05]], "fill": "#b83a2e"},
        {"type": "box", "center": [0, 0.05], "size": [5.2, 0.95], "cornerRadius": 0.12, "fill": "#e8503f", "outline": "#9a2a20", "outlineWidth": 0.06},
        {"type": "box", "center": [0, 0.34], "size": [4.9, 0.16], "cornerRadius": 0.06, "fill": "#ff8a70"},
    ]}


def write(folder, name, sprite):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        json.dump(sprite, out, separators=(", ", ": "))
        out.write("\n")
    print("wrote", path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
    os.makedirs(folder, exist_ok=True)
    write(folder, "sky.json", sky())
    write(folder, "sky_band.json", sky_band())
    write(folder, "sky_band_dusk.json", sky_band(DUSK_SKY))
    write(folder, "sky_band_night.json", sky_band(NIGHT_SKY))
    write(folder, "cloud_big.json", cloud([(-0.45, 0, 0.3), (0, 0.15, 0.42), (0.45, 0.02, 0.32), (0.2, -0.08, 0.28), (-0.2, -0.1, 0.26)], 1))
    write(folder, "cloud_small.json", cloud([(-0.25, 0, 0.2), (0.05, 0.1, 0.27), (0.32, 0, 0.19)], 2))
    write(folder, "hills_far.json", hills([("#a9d7a0", "#86bf7e", [(-2.2, 0.2, 2.2, 1.3), (1.6, 0.0, 2.6, 1.1)])], 3))
    write(folder, "hills_near.json", hills([("#8cc47a", "#6aa65c", [(-1.6, -0.3, 2.0, 0.9), (2.4, -0.45, 2.2, 0.8)])], 4))
    # The later groups of stages: dusk (11 to 20) and night (21 to 30).
    write(folder, "sky_dusk.json", sky(DUSK_SKY, ((-1.6, 0.2), "#ffe0a0", "#ffcf70")))
    write(folder, "sky_night.json", sky(NIGHT_SKY, ((-1.7, 3.6), "#e8ecff", "#f2f4ff"), stars=40))
    write(folder, "hills_far_dusk.json", hills([("#b9a58e", "#8f7c73", [(-2.2, 0.2, 2.2, 1.3), (1.6, 0.0, 2.6, 1.1)])], 3))
    write(folder, "hills_near_dusk.json", hills([("#8e9a6c", "#6d7552", [(-1.6, -0.3, 2.0, 0.9), (2.4, -0.45, 2.2, 0.8)])], 4))
    write(folder, "hills_far_night.json", hills([("#3f5670", "#2c3f56", [(-2.2, 0.2, 2.2, 1.3), (1.6, 0.0, 2.6, 1.1)])], 3))
    write(folder, "hills_near_night.json", hills([("#35614f", "#26473a", [(-1.6, -0.3, 2.0, 0.9), (2.4, -0.45, 2.2, 0.8)])], 4))
    write(folder, "ground_6.json", ground(6, 3, 5))
    write(folder, "ground_3.json", ground(3, 3, 6))
    write(folder, "pit_wall_2.json", pit_wall(2, 1.7, 7))
    write(folder, "pit_wall_1.5.json", pit_wall(1.5, 1.0, 8))
    write(folder, "pit_floor_1.5.json", pit_floor(1.5, 1.1, -0.3, 10))
    write(folder, "round_next.json", round_button("#46b35a", "#1d5a26", "#1d6b2a", next_icon()))
    write(folder, "round_restart.json", round_button("#f59f2a", "#8a4a10", "#b8621a", restart_icon()))
    write(folder, "round_replay.json", round_button("#3b9be0", "#1a4f80", "#1f5f99", restart_icon()))
    write(folder, "round_home.json", round_button("#f59f2a", "#8a4a10", "#b8621a", home_icon()))
    write(folder, "round_hint.json", round_button("#9c5de0", "#4b2180", "#5f2a99", hint_icon()))
    write(folder, "video_badge.json", video_badge())
    write(folder, "hint_dot.json", hint_dot())
    write(folder, "pill.json", {"pixelsPerUnit": 100, "shapes": [
        {"type": "box", "size": [3.6, 1.0], "cornerRadius": 0.5, "fill": "#ffffff"}]})
    write(folder, "panel.json", panel())
    write(folder, "ribbon.json", ribbon())


if __name__ == "__main__":
    main()
