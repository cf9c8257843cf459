#!/usr/bin/env python3
"""Draws the app icon from the game's own vector art: the character sprite
(assets/sprites/character_body.json) hanging from a chain rope on the sky.

    tools/make_icon.py SIZE OUT.png [SIZE OUT.png ...]

Standard library only; each pixel is sampled 3 x 3 times for smooth edges.
"""

import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLES = 3


def colour(text):
    text = text.lstrip("#")
    rgb = [int(text[i:i + 2], 16) for i in (0, 2, 4)]
    alpha = int(text[6:8], 16) / 255 if len(text) == 8 else 1.0
    return rgb, alpha


def inside_polygon(points, x, y):
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def box_test(center, size, radius, grow):
    cx, cy = center
    hx, hy = size[0] / 2 + grow, size[1] / 2 + grow
    r = min(radius + grow, hx, hy) if radius else 0

    def test(x, y):
        qx, qy = abs(x - cx) - (hx - r), abs(y - cy) - (hy - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) <= r
    return test, (cx - hx, cy - hy, cx + hx, cy + hy)


def shape_tests(shape):
    """(test, bounds, rgb, alpha) layers for one sprite shape: outline first, then fill."""
    layers = []
    kind = shape["type"]
    outline = shape.get("outline")
    width = shape.get("outlineWidth", 0) if outline else 0
    fills = ([(outline, width / 2)] if outline else []) + ([(shape["fill"], -width / 2 if outline else 0)]
                                                           if "fill" in shape else [])
    if kind == "line":
        half = shape["width"] / 2
        pts = shape["points"]
        def test(x, y, pts=pts, half=half):
            return any(segment_distance(x, y, pts[i], pts[i + 1]) <= half for i in range(len(pts) - 1))
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        rgb, alpha = colour(shape["color"])
        return [(test, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half), rgb, alpha)]
    for paint, grow in fills:
        rgb, alpha = colour(paint)
        if kind == "circle":
            (cx, cy), r = shape["center"], shape["radius"] + grow
            test = lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            bounds = (cx - r, cy - r, cx + r, cy + r)
        elif kind == "ellipse":
            (cx, cy), (rx, ry) = shape["center"], shape["radii"]
            rx, ry = rx + grow, ry + grow
            test = lambda x, y, cx=cx, cy=cy, rx=rx, ry=ry: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
            bounds = (cx - rx, cy - ry, cx + rx, cy + ry)
        elif kind == "box":
            test, bounds = box_test(shape["center"], shape["size"], shape.get("cornerRadius", 0), grow)
        elif kind == "polygon":
            pts = shape["points"]
            test = lambda x, y, pts=pts: inside_polygon(pts, x, y)
            xs = [p[0] for p in pts]
            ys = [p[1] for p in pts]
            bounds = (min(xs), min(ys), max(xs), max(ys))
        else:
            continue
        layers.append((test, bounds, rgb, alpha))
    return layers


def scene_layers():
    """The icon in sprite units, y up, spanning [-1, 1] on both axes."""
    layers = []
    # Sky: a rounded square, light at the top.
    sky_test, sky_bounds = box_test((0, 0), (2, 2), 0.36, 0)
    layers.append(("sky", sky_test, sky_bounds))
    # Chain links from the top edge down to the character's hands.
    for i in range(7):
        y = 1.0 - i * 0.135
        layers.append((lambda x, y0, yc=y: ((x / 0.055) ** 2 + ((y0 - yc) / 0.075) ** 2 <= 1)
                       and not ((x / 0.025) ** 2 + ((y0 - yc) / 0.045) ** 2 <= 1),
                       (-0.06, y - 0.08, 0.06, y + 0.08), [120, 96, 64], 1.0))
    sprite = json.load(open(os.path.join(ROOT, "assets", "sprites", "character_body.json")))
    scale, shift = 1.35, -0.28
    for shape in sprite["shapes"]:
        for test, (x0, y0, x1, y1), rgb, alpha in shape_tests(shape):
            layers.append((lambda x, y, test=test: test(x / scale, (y - shift) / scale),
                           (x0 * scale, y0 * scale + shift, x1 * scale, y1 * scale + shift), rgb, alpha))
    return layers


def render(size):
    layers = scene_layers()
    pixels = bytearray(size * size * 4)
    step = 2.0 / size
    for py in range(size):
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = -1 + (px + (sx + 0.5) / SAMPLES) * step
                    y = 1 - (py + (sy + 0.5) / SAMPLES) * step
                    r = g = b = a = 0.0
                    for layer in layers:
                        if layer[0] == "sky":
                            if layer[1](x, y):
                                t = (1 - y) / 2
                                r, g, b, a = 111 + 90 * t, 195 + 40 * t, 236 + 15 * t, 1.0
                            continue
                        test, (x0, y0, x1, y1), rgb, alpha = layer
                        if x0 <= x <= x1 and y0 <= y <= y1 and test(x, y):
                            r = r * (1 - alpha) + rgb[0] * alpha
                            g = g * (1 - alpha) + rgb[1] * alpha
                            b = b * (1 - alpha) + rgb[2] * alpha
                            a = a * (1 - alpha) + alpha
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            n = SAMPLES * SAMPLES
            at = (py * size + px) * 4
            coverage = total[3] / n
            if coverage > 0:
                for c in range(3):
                    pixels[at + c] = max(0, min(255, round(total[c] / total[3])))
            pixels[at + 3] = round(coverage * 255)
    return pixels


def write_png(path, size, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def main(arguments):
    if len(arguments) < 2 or len(arguments) % 2:
        sys.exit(__doc__)
    for i in range(0, len(arguments), 2):
        size = int(arguments[i])
        write_png(arguments[i + 1], size, render(size))


if __name__ == "__main__":
    main(sys.argv[1:])
