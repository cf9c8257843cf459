#!/usr/bin/env python3
"""How often full-screen ads come up in a scripted session of play.

Plays a headless session with the ad stand-ins filling every request
(--ad-fill): every 12 seconds four swipes across the stage (which loses
most stages with a hazard), then taps on the ad's close control (also the
stage's restart button), the win panel's next button and the close control
again. Counts the "Ad stand-in: full-screen ... shown" lines of the log.

  python3 tools/ad_pacing.py [--build build] [--stage 5] [--minutes 6] [--assets DIR] [--first-launch]

--first-launch starts from the splash with a fresh store instead: GOT IT on
the consent notice, PLAY, then the same session on the first stage.

Prints the times of the ads, the most in any 60 s window, and the shows the
stand-ins refused (another ad on screen, or the frequency cap).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

SHOWN = "Ad stand-in: full-screen"
BUSY = "another full-screen ad is on screen"
CAPPED = "frequency cap"


# The first launch's taps (screen points, origin bottom-left): GOT IT on the
# consent notice once the menu is up, then PLAY.
FIRST_LAUNCH = ((4.0, (360, 286)), (6.0, (360, 560)))


def session(seconds, start=1.0):
    events, t = [], start
    if start > 1.0:
        for at, (x, y) in FIRST_LAUNCH:
            events.append({"t": at, "down": [x, y]})
            events.append({"t": at + 0.05, "up": [x, y]})
    while t < seconds:
        for y in (1000, 900, 800, 700):
            events.append({"t": round(t, 2), "swipe": [[10, y], [710, y]], "duration": 0.2})
            t += 0.4
        t += 4
        for x, y in ((660, 1220), (510, 510), (660, 1220)):
            events.append({"t": round(t, 2), "down": [x, y]})
            events.append({"t": round(t + 0.05, 2), "up": [x, y]})
            t += 2
    return {"coordinates": "screen", "events": events}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--stage", type=int, default=5)
    parser.add_argument("--minutes", type=float, default=6)
    parser.add_argument("--assets", help="another assets folder (other settings)")
    parser.add_argument("--first-launch", action="store_true", help="start from the splash with a fresh store")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "session.json")
        log = os.path.join(folder, "session.log")
        with open(script, "w") as out:
            json.dump(session(arguments.minutes * 60, 9.0 if arguments.first_launch else 1.0), out)
        start = ["--scene", "scenes/splash.json"] if arguments.first_launch else ["--stage", str(arguments.stage)]
        command = [os.path.join(arguments.build, "tarnel"), "--headless", "--ad-fill", *start, "--input", script,
                   "--frames", str(int(arguments.minutes * 3600)), "--log", log, "--data-dir", os.path.join(folder, "data")]
        if arguments.assets:
            command += ["--assets", arguments.assets]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown, busy, capped = [], 0, 0
        with open(log, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                parts = line.rstrip("\n").split("\t")
                if len(parts) < 3:
                    continue
                if SHOWN in parts[2]:
                    shown.append(int(parts[0]) / 60.0)
                busy += BUSY in parts[2]
                capped += CAPPED in parts[2]
    most = max((sum(1 for other in shown if start <= other < start + 60) for start in shown), default=0)
    print("full-screen ads: %d in %.1f min, at %s s" % (len(shown), arguments.minutes, [round(t) for t in shown]))
    print("most in any 60 s window: %d" % most)
    print("shows refused: %d over another ad, %d within the frequency cap" % (busy, capped))
    return 0


if __name__ == "__main__":
    sys.exit(main())
