#!/usr/bin/env python3
"""A local cross-promotion descriptor server, for trying the game's
cross-promotion by hand and for tests. Standard library only; it listens on
127.0.0.1 and nowhere else.

It serves
  /descriptor.json        the descriptor: {"Version": N, "AppsList-Android": [...]}
  /icons/<n>.png|.jpg     the apps' icons, drawn here (PNG through zlib,
                          JPEG through the small baseline encoder below)
  /bump                   raises the version by one and answers the new descriptor
  /quit                   stops the server

  python3 tools/promo_server.py [--port 8765] [--version 1] [--apps 4] [--include-self]

With --port 0 it takes any free port. The first line it prints is the
descriptor's address, so a script can read it.
"""

import argparse
import json
import math
import struct
import sys
import threading
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

OWN_ID = "com.orvane.tarnel"
APPS = [
    ("Sky Hook", "com.orvane.skyhook", "png", (232, 89, 12), "triangle"),
    ("Gem Drop", "com.orvane.gemdrop", "jpg", (25, 113, 194), "diamond"),
    ("Blob Bounce", "com.orvane.blobbounce", "png", (47, 158, 68), "circle"),
    ("Rope Rally", "com.orvane.roperally", "jpg", (156, 54, 181), "bars"),
    ("Spike Run", "com.orvane.spikerun", "png", (224, 49, 49), "triangle"),
    ("Cannon Cove", "com.orvane.cannoncove", "jpg", (12, 133, 153), "circle"),
]
ICON_SIZE = 128


# --- icons -----------------------------------------------------------------

def icon_pixels(colour, glyph, size=ICON_SIZE):
    """Rows of (r, g, b, a): a rounded square in `colour` with a light glyph."""
    light = tuple(min(255, c + (255 - c) * 4 // 5) for c in colour)
    radius = size * 0.2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            # Rounded corners: distance from the nearest inner corner.
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) > radius:
                row.append((0, 0, 0, 0))
                continue
            u, v = (x + 0.5) / size - 0.5, 0.5 - (y + 0.5) / size
            if glyph == "circle":
                inside = u * u + v * v < 0.09
            elif glyph == "diamond":
                inside = abs(u) + abs(v) < 0.3
            elif glyph == "bars":
                inside = abs(v) < 0.28 and abs(u) < 0.28 and int((u + 0.28) / 0.112) % 2 == 0
            else:
                inside = -0.25 < v < 0.3 and abs(u) < (0.3 - v) * 0.6
            row.append(light + (255,) if inside else colour + (255,))
        rows.append(row)
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]
LUMA_QUANT = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17,
              22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78,
              87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_QUANT = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66,
                99, 99, 99, 99, 99, 99] + [99] * 32
# The usual Huffman tables: code counts by length 1..16, then the symbols.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738"
    "393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5"
    "a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a3536"
    "3738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495969798999aa2"
    "a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length, count in enumerate(counts, start=1):
        for _ in range(count):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.buffer = 0
        self.count = 0

    def write(self, value, length):
        for shift in range(length - 1, -1, -1):
            self.buffer = (self.buffer << 1) | ((value >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.buffer)
                if self.buffer == 0xFF:
                    self.out.append(0)  # a data 0xFF is followed by a stuffed zero
                self.buffer = self.count = 0

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)


COSINES = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def forward_dct(block):
    """8 x 8 samples (level-shifted) to coefficients, row-major."""
    rows = [[sum(block[y * 8 + x] * COSINES[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    out = [0.0] * 64
    for v in range(8):
        cv = math.sqrt(0.5) if v == 0 else 1.0
        for u in range(8):
            cu = math.sqrt(0.5) if u == 0 else 1.0
            out[v * 8 + u] = 0.25 * cu * cv * sum(rows[y][u] * COSINES[v][y] for y in range(8))
    return out


def magnitude_bits(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value + (1 << size) - 1)


def jpeg_bytes(rows, background=(255, 255, 255)):
    """Baseline JPEG, YCbCr 4:4:4; transparent pixels go onto `background`."""
    height, width = len(rows), len(rows[0])
    planes = [[], [], []]
    for row in rows:
        for r, g, b, a in row:
            r, g, b = ((c * a + bg * (255 - a)) // 255 for c, bg in zip((r, g, b), background))
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b)
            planes[1].append(128 - 0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
    quants = [LUMA_QUANT, CHROMA_QUANT, CHROMA_QUANT]
    dc_codes = [huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA), huffman_codes(DC_CHROMA)]
    ac_codes = [huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA), huffman_codes(AC_CHROMA)]
    bits = BitWriter()
    previous_dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = []
                for y in range(8):
                    for x in range(8):
                        sy, sx = min(by + y, height - 1), min(bx + x, width - 1)
                        block.append(planes[c][sy * width + sx] - 128)
                coefficients = forward_dct(block)
                quantised = [int(round(coefficients[ZIGZAG[k]] / quants[c][ZIGZAG[k]])) for k in range(64)]
                size, value = magnitude_bits(quantised[0] - previous_dc[c])
                previous_dc[c] = quantised[0]
                bits.write(*dc_codes[c][size])
                bits.write(value, size)
                run = 0
                for k in range(1, 64):
                    if quantised[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        bits.write(*ac_codes[c][0xF0])
                        run -= 16
                    size, value = magnitude_bits(quantised[k])
                    bits.write(*ac_codes[c][(run << 4) | size])
                    bits.write(value, size)
                    run = 0
                if run:
                    bits.write(*ac_codes[c][0x00])
    bits.flush()

    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data

    out = bytearray(b"\xff\xd8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for index, table in enumerate((LUMA_QUANT, CHROMA_QUANT)):
        out += segment(0xDB, bytes([index]) + bytes(table[ZIGZAG[k]] for k in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for klass_id, table in ((0x00, DC_LUMA), (0x10, AC_LUMA), (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        out += segment(0xC4, bytes([klass_id]) + bytes(table[0]) + bytes(table[1]))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bits.out + b"\xff\xd9"
    return bytes(out)


# --- server ----------------------------------------------------------------

class Promotion:
    def __init__(self, version, app_count, include_self):
        self.lock = threading.Lock()
        self.version = version
        self.apps = APPS[:max(0, min(app_count, len(APPS)))]
        self.include_self = include_self
        self.icons = {}
        for index, (_, _, kind, colour, glyph) in enumerate(self.apps):
            pixels = icon_pixels(colour, glyph)
            self.icons["/icons/%d.%s" % (index, kind)] = (
                png_bytes(pixels) if kind == "png" else jpeg_bytes(pixels, colour),
                "image/png" if kind == "png" else "image/jpeg")

    def descriptor(self, base):
        entries = [{"AppTitle": title, "IconUrl": "%s/icons/%d.%s" % (base, index, kind), "Id": app_id}
                   for index, (title, app_id, kind, _, _) in enumerate(self.apps)]
        if self.include_self:
            entries.insert(1, {"AppTitle": "Tarnel", "IconUrl": base + "/icons/0.png", "Id": OWN_ID})
        with self.lock:
            return json.dumps({"Version": self.version, "AppsList-Android": entries}, indent=2).encode()

    def bump(self):
        with self.lock:
            self.version += 1


def make_handler(promotion):
    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            base = "http://%s:%d" % self.server.server_address[:2]
            path = self.path.split("?", 1)[0]
            if path == "/descriptor.json":
                self.answer(promotion.descriptor(base), "application/json")
            elif path == "/bump":
                promotion.bump()
                self.log_message("version is now %d", promotion.version)
                self.answer(promotion.descriptor(base), "application/json")
            elif path == "/quit":
                self.answer(b"bye\n", "text/plain")
                threading.Thread(target=self.server.shutdown, daemon=True).start()
            elif path in promotion.icons:
                self.answer(*promotion.icons[path])
            else:
                self.send_error(404, "Not Found")

        def answer(self, body, kind):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Local cross-promotion descriptor server (127.0.0.1 only).")
    parser.add_argument("--port", type=int, default=8765, help="0 takes any free port")
    parser.add_argument("--version", type=int, default=1, help="the descriptor's starting version")
    parser.add_argument("--apps", type=int, default=4, help="how many apps to promote (up to %d)" % len(APPS))
    parser.add_argument("--include-self", action="store_true", help="list this game among the apps too")
    arguments = parser.parse_args()

    promotion = Promotion(arguments.version, arguments.apps, arguments.include_self)
    server = ThreadingHTTPServer(("127.0.0.1", arguments.port), make_handler(promotion))
    server.daemon_threads = True
    host, port = server.server_address[:2]
    print("http://%s:%d/descriptor.json" % (host, port), flush=True)
    print("bump the version: curl http://%s:%d/bump" % (host, port), file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
