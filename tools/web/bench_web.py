#!/usr/bin/env python3
"""Measures the web build in headless Chromium (as test_web.py, a phone of
360 x 640 CSS pixels) and prints a Markdown section for bench/README.md:

- download size: every file the page loads, gzipped (-9);
- page to first frame: navigation start to the game's first frame, in a
  new profile (nothing cached) and on a reload (service worker cache);
- every stage's stored solution replayed (tarnel.html?replay=N): frame
  rate and the longest gap between two frames, from the stage's first
  frame to the win, and the longest frame of the loader's scene parse,
  which runs on the main thread (no threads in the browser build).

    tools/web/bench_web.py [--dir build-web] [--stages 1-30] [--starts 5]
"""

import argparse
import gzip
import json
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
from test_web import WIDTH, HEIGHT  # noqa: E402

SCALE = 2

PAGE_FILES = ["tarnel.html", "tarnel.js", "tarnel.wasm", "tarnel.data", "sw.js", "manifest.webmanifest",
              "icon-192.png", "icon-512.png"]


def sizes(directory):
    rows = []
    for name in PAGE_FILES:
        with open(os.path.join(directory, name), "rb") as source:
            data = source.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def phone(page):
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=SCALE, mobile=True)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def first_frame(page, url, reload=False):
    if reload:
        page.call("Page.reload")
        time.sleep(0.3)
    else:
        page.call("Page.navigate", url=url)
    return page.wait_for("window.Module && Module.tarnelFirstFrame", 30, "the first frame")


def replay(page, url, stage):
    page.call("Page.navigate", url=url + "?replay=%d" % stage)
    page.wait_for("window.Module && Module.tarnelLog && Module.tarnelLog.some(function (l) {"
                  " return l.indexOf('Scene activated: %d ') >= 0; })" % (stage + 2), 60, "stage %d" % stage)
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        if page.evaluate("Module.tarnelLog.some(function (l) { return l.indexOf('Sound: win') >= 0; })"):
            break
        time.sleep(0.2)
    else:
        return None
    time.sleep(0.5)
    return json.loads(page.evaluate("""JSON.stringify((function () {
      var log = Module.tarnelLog, times = Module.tarnelLogTimes, started = 0, loader = 0, won = 0;
      for (var i = 0; i < log.length; i++) {
        if (log[i].indexOf('Scene activated: 2 ') >= 0) loader = times[i];
        if (log[i].indexOf('Scene activated: %d ') >= 0 && !started) started = times[i];
        if (log[i].indexOf('Sound: win') >= 0 && !won) won = times[i];
      }
      var frames = Module.tarnelFrames.filter(function (f) { return f[0] > started && f[0] <= won; });
      var gaps = [];
      for (var j = 1; j < frames.length; j++) gaps.push(frames[j][0] - frames[j - 1][0]);
      var parse = Module.tarnelFrames.filter(function (f) { return f[0] >= loader && f[0] <= started; })
                                    .map(function (f) { return f[1]; });
      return {frames: frames.length, seconds: (won - started) / 1000, gaps: gaps,
              work: frames.map(function (f) { return f[1]; }), parse: Math.max.apply(null, parse.concat([0]))};
    })())""" % (stage + 2)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--dir", default=os.path.join(root, "build-web"))
    parser.add_argument("--stages", default="1-30")
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--scale", type=float, default=2, help="device pixels a CSS pixel (phones: 2 to 3)")
    options = parser.parse_args()
    global SCALE
    SCALE = options.scale
    first, last = (int(x) for x in options.stages.split("-")) if "-" in options.stages else (int(options.stages),) * 2

    server = serve.make_server("127.0.0.1", 0, options.dir, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/tarnel.html" % server.server_address[1]
    out = ["## Web build (headless Chromium, %d x %d CSS pixels at %gx, software GL)" % (WIDTH, HEIGHT, SCALE), ""]

    rows = sizes(options.dir)
    out += ["| file | bytes | gzip -9 |", "|---|---:|---:|"]
    out += ["| %s | %d | %d |" % row for row in rows]
    out += ["| **all files** | %d | **%d** (%.2f MB; goal 4 MB) |" % (
        sum(r[1] for r in rows), sum(r[2] for r in rows), sum(r[2] for r in rows) / 1e6), ""]

    cold, warm = [], []
    for _ in range(options.starts):
        with cdp.Browser() as browser:
            page = browser.page()
            phone(page)
            cold.append(first_frame(page, url))
            # The service worker has cached the page's files once it is active.
            page.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
            time.sleep(0.5)
            warm.append(first_frame(page, url, reload=True))
    out += ["Page to first frame (navigation start to the game's first frame, %d starts each; goal under 3 s):" %
            options.starts, "",
            "| start | median ms | worst ms |", "|---|---:|---:|",
            "| new profile, nothing cached | %.0f | %.0f |" % (statistics.median(cold), max(cold)),
            "| reload (service worker cache) | %.0f | %.0f |" % (statistics.median(warm), max(warm)), ""]

    out += ["Stage replays (the stored solution, from the stage's first frame to the win; goal 60 frames a second, "
            "no gap over 33 ms). The loader column is the longest frame while the stage's scene is parsed on the "
            "main thread.", "",
            "| stage | frames | fps | longest gap ms | gaps over 33 ms | longest frame work ms | loader frame ms |",
            "|---|---:|---:|---:|---:|---:|---:|"]
    with cdp.Browser() as browser:
        page = browser.page()
        phone(page)
        worst_gap, slow, parses = 0, 0, []
        for stage in range(first, last + 1):
            result = replay(page, url, stage)
            if not result or not result["gaps"]:
                out.append("| %d | no win within 40 s | | | | | |" % stage)
                continue
            gap = max(result["gaps"])
            over = sum(1 for g in result["gaps"] if g > 33.4)
            worst_gap, slow = max(worst_gap, gap), slow + over
            parses.append(result["parse"])
            out.append("| %d | %d | %.1f | %.1f | %d | %.1f | %.1f |" % (
                stage, result["frames"], result["frames"] / max(result["seconds"], 1e-6), gap, over,
                max(result["work"]), result["parse"]))
            print("stage %d: %s" % (stage, out[-1]), file=sys.stderr)
    out += ["", "Longest gap over all stages: %.1f ms; gaps over 33 ms: %d; longest loader frame: %.1f ms." % (
        worst_gap, slow, max(parses) if parses else 0)]
    server.shutdown()
    print("\n".join(out))


if __name__ == "__main__":
    main()
