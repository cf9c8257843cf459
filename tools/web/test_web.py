#!/usr/bin/env python3
"""Plays the web build in headless Chromium as a phone (360 x 800 CSS
pixels at 2 device pixels each, touch input through the DevTools
protocol): the first-launch notice, PLAY, stage 1 won by a swipe, then a
reload that must keep the notice acknowledged and the progress; the
picture filling phones of other shapes (412 x 915 with a notch and a
gesture bar, then turned sideways with its hint to turn it upright) as the
page is resized under the running game; the browser's back button as the
game's back key, and a reload with the server gone (offline play from the
service worker).

    tools/web/test_web.py [--dir build-web] [--reloads N] [--keep-shots DIR]

Prints one line per check and closes with 'N passed, N failed'.
"""

import argparse
import os
import struct
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT, SCALE = 360, 800, 2
# Where things are, in CSS pixels (the game's 720 x 1600 screen at half size).
GOT_IT = (180, 577)
PLAY = (180, 438)
AD_CLOSE = (330, 30)
AD_CLOSE_RED = (315, 15)  # inside the close box, off its white cross
# Stage 1's rope, cut across at world y = 2.2: 64 CSS pixels a world unit, the
# camera at 0, 0 in the middle of the play area, which stands on the 50-px banner.
PLAY_MIDDLE = (180, HEIGHT - 50 - 320)
CUT = ((PLAY_MIDDLE[0] - 1.6 * 64, PLAY_MIDDLE[1] - 2.2 * 64), (PLAY_MIDDLE[0] - 0.2 * 64, PLAY_MIDDLE[1] - 2.2 * 64))
# Phones the picture must fill as the page is resized under the game: CSS size
# and safe-area insets (CSS pixels: top, right, bottom, left).
SHAPES = [
    ("360x800", 360, 800, (0, 0, 0, 0)),
    ("412x915-notch", 412, 915, (32, 0, 24, 0)),
    ("915x412-sideways", 915, 412, (0, 32, 0, 32)),
]
# What an empty strip at the picture's edge would be: the page behind the
# canvas, or the game's own clear colour.
BAND_COLOURS = [(16, 33, 46), (0, 0, 0)]


def read_png(data):
    """(width, height, rows of RGB(A) bytes, channels) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG kind"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows, channels


def edge_bands(width, height, rows, channels):
    """The edges (top, bottom, left, right) of a picture where more than a
    tenth of the outermost line is a band colour."""
    def banded(pixels):
        pixels = list(pixels)
        empty = sum(1 for p in pixels if any(all(abs(a - b) <= 3 for a, b in zip(p, band)) for band in BAND_COLOURS))
        return empty > len(pixels) // 10

    def at(x, y):
        return tuple(rows[y][x * channels:x * channels + 3])

    lines = {
        "top": (at(x, 0) for x in range(width)),
        "bottom": (at(x, height - 1) for x in range(width)),
        "left": (at(0, y) for y in range(height)),
        "right": (at(width - 1, y) for y in range(height)),
    }
    return [edge for edge, pixels in lines.items() if banded(pixels)]


def screen_line(log, width, height):
    """The game's last 'Screen: WxH px ...' line for that size, or ''."""
    wanted = "Screen: %dx%d px" % (width, height)
    lines = [line for line in log.splitlines() if wanted in line]
    return lines[-1] if lines else ""


def upright_hint_shown(rows, channels, scale, line):
    """True when the row through the middle of the play area, beside it,
    is mostly the hint's dark pill with some white writing on it."""
    # "play area WxH at X,Y" in logical pixels, origin bottom-left.
    words = line.split("play area ")[1].split(",")[0:2]
    size, x = words[0].split(" at ")
    play_height = float(size.split("x")[1])
    play_x, play_y = float(x), float(words[1].split()[0])
    height = len(rows)
    row = int(height - (play_y + play_height / 2) * scale)
    beside = [tuple(rows[y][c * channels:c * channels + 3]) for y in range(row - 30, row + 30, 6)
              for c in range(0, int(play_x * scale))]
    dark = sum(1 for p in beside if max(p) < 110)
    white = sum(1 for p in beside if min(p) > 200)
    return dark > len(beside) * 0.3 and white > 0


class Phone:
    def __init__(self, page, url, shots):
        self.page, self.url, self.shots, self.shot_count = page, url, shots, 0

    def resize(self, width, height, insets=(0, 0, 0, 0)):
        # The insets first: the page reads them again on the resize.
        top, right, bottom, left = insets
        self.page.call("Emulation.setSafeAreaInsetsOverride",
                       insets={"top": top, "right": right, "bottom": bottom, "left": left})
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=SCALE,
                       mobile=True)

    def picture(self, name):
        """The page's screenshot as (width, height, rows, channels), kept as NAME.png."""
        import base64
        png = base64.b64decode(self.page.call("Page.captureScreenshot", format="png")["data"])
        if self.shots:
            with open(os.path.join(self.shots, name + ".png"), "wb") as out:
                out.write(png)
        return read_png(png)

    def open(self):
        self.resize(WIDTH, HEIGHT)
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.page.call("Page.navigate", url=self.url)

    def reload(self):
        self.page.call("Page.reload", ignoreCache=False)

    def log(self):
        try:
            return self.page.evaluate("window.Module && Module.tarnelLog ? Module.tarnelLog.join('\\n') : ''") or ""
        except cdp.ProtocolError:
            return ""  # between two pages

    def wait_for_log(self, text, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.log():
                return True
            time.sleep(0.1)
        return False

    def pixel(self, x, y):
        data = self.page.call("Page.captureScreenshot", format="png")["data"]
        import base64
        png = base64.b64decode(data)
        if self.shots:
            self.shot_count += 1
            with open(os.path.join(self.shots, "shot-%02d.png" % self.shot_count), "wb") as out:
                out.write(png)
        width, height, rows, channels = read_png(png)
        px, py = int(x * width / WIDTH), int(y * height / HEIGHT)
        return tuple(rows[py][px * channels:px * channels + 3])

    def notice_shown(self):
        r, g, b = self.pixel(*GOT_IT)
        return g > 150 and r < 120 and b < 140  # the green GOT IT button

    def close_full_screen_ads(self, seconds):
        """Taps the red close box of any full-screen ad that shows within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            r, g, b = self.pixel(*AD_CLOSE_RED)
            if r > 180 and g < 90 and b < 90:
                self.page.tap(*AD_CLOSE)
            time.sleep(0.4)


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, ok, what, detail=""):
        print("%s: %s%s" % ("ok" if ok else "FAILED", what, "" if ok or not detail else " (%s)" % detail))
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def check_shapes(phone, checks):
    """Resizes the page under the running stage to each phone shape: the
    picture must follow, fill it to every edge, keep out of the safe areas
    the page reports, and a phone held sideways must say to turn it."""
    phone.close_full_screen_ads(3)
    for name, width, height, insets in SHAPES:
        phone.resize(width, height, insets)
        pixels = (width * SCALE, height * SCALE)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not screen_line(phone.log(), *pixels):
            time.sleep(0.2)
        time.sleep(0.5)  # the page may settle the insets a moment after the size
        line = screen_line(phone.log(), *pixels)
        top, right, bottom, left = (inset * SCALE for inset in insets)
        wanted = "safe insets %d/%d/%d/%d" % (top, right, bottom, left)
        checks.check(wanted in line, "%s: the game takes the page's size and safe areas" % name,
                     line or "no 'Screen: %dx%d px' line" % pixels)
        picture_width, picture_height, rows, channels = phone.picture("screen-" + name)
        bands = edge_bands(picture_width, picture_height, rows, channels)
        checks.check((picture_width, picture_height) == pixels and not bands,
                     "%s: the picture fills the screen, no band at any edge" % name,
                     "picture %dx%d, bands at %s" % (picture_width, picture_height, ", ".join(bands) or "none"))
        if width > height and line:
            scale = min(pixels[0] / 720.0, pixels[1] / 1280.0)
            checks.check("upright hint" in line and upright_hint_shown(rows, channels, scale, line),
                         "%s: a phone held sideways is told to turn it upright" % name, line)
    phone.resize(WIDTH, HEIGHT)


def play(directory, reloads, shots):
    server = serve.make_server("127.0.0.1", 0, directory, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/tarnel.html" % server.server_address[1]
    checks = Checks()
    try:
        with cdp.Browser() as browser:
            page = browser.page()
            phone = Phone(page, url, shots)
            phone.open()
            started = time.monotonic()
            menu = phone.wait_for_log('Scene activated: 1 "Main Menu"', 60)
            checks.check(menu, "the page starts and reaches the menu", "log: " + phone.log()[-500:])
            if not menu:
                return checks
            print("   menu after %.1f s" % (time.monotonic() - started))
            time.sleep(1)
            checks.check(phone.notice_shown(), "the first launch shows the notice")
            sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
            before = page.evaluate(sound)
            page.tap(*GOT_IT)
            time.sleep(0.3)
            after = page.evaluate(sound)
            # The browser holds sound back until a gesture; a finished touch must start it.
            checks.check(after == "running", "sound starts with the first touch",
                         "before: %s, after: %s" % (before, after))
            phone.close_full_screen_ads(4)
            checks.check(not phone.notice_shown(), "GOT IT closes the notice")
            page.tap(*PLAY)
            stage = phone.wait_for_log('Scene activated: 3 "Stage 1"', 20)
            checks.check(stage, "PLAY starts stage 1")
            phone.close_full_screen_ads(5)
            time.sleep(1)
            page.swipe(*CUT)
            won = phone.wait_for_log("Sound: win", 20)
            checks.check(won, "a swipe across the rope wins stage 1", phone.log()[-400:])
            # Everything written so far must be in the browser's storage before the reload.
            page.wait_for("Module.tarnelSaved()", 10, "the saved data")
            for attempt in range(1, reloads + 1):
                phone.reload()
                time.sleep(0.5)
                if not phone.wait_for_log('Scene activated: 1 "Main Menu"', 60):
                    checks.check(False, "reload %d reaches the menu" % attempt)
                    continue
                time.sleep(1)
                kept_notice = not phone.notice_shown()
                phone.close_full_screen_ads(3)
                page.tap(*PLAY)
                kept_progress = phone.wait_for_log('Scene activated: 4 "Stage 2"', 20)
                checks.check(kept_notice and kept_progress,
                             "reload %d keeps the notice acknowledged and opens stage 2" % attempt,
                             "notice kept: %s, progress kept: %s" % (kept_notice, kept_progress))
                page.wait_for("Module.tarnelSaved()", 10, "the saved data")
            check_shapes(phone, checks)
            # The browser's back button is the game's back key: from a stage it goes to the menu.
            phone.close_full_screen_ads(4)
            menus = phone.log().count('Scene activated: 1 "Main Menu"')
            page.evaluate("history.back()")
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline and phone.log().count('Scene activated: 1 "Main Menu"') == menus:
                time.sleep(0.2)
            checks.check(phone.log().count('Scene activated: 1 "Main Menu"') > menus,
                         "the browser's back goes from the stage to the menu")
            # Offline: with the server gone, the service worker's cache serves the page and the game.
            page.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
            server.shutdown()
            server.server_close()
            server = None
            phone.reload()
            time.sleep(0.5)
            offline = phone.wait_for_log('Scene activated: 1 "Main Menu"', 60)
            checks.check(offline, "with the server gone the page still starts, from the service worker's cache")
    finally:
        if server:
            server.shutdown()
            server.server_close()
    return checks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--dir", default=os.path.join(root, "build-web"))
    parser.add_argument("--reloads", type=int, default=1)
    parser.add_argument("--keep-shots", default="")
    options = parser.parse_args()
    if options.keep_shots:
        os.makedirs(options.keep_shots, exist_ok=True)
    try:
        checks = play(options.dir, options.reloads, options.keep_shots)
    except cdp.ProtocolError as error:
        print("FAILED: %s" % error)
        checks = Checks()
        checks.failed += 1
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
