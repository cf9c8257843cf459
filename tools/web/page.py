#!/usr/bin/env python3
"""Puts the page beside the game's build in OUT (default build-web/): our
own tarnel.html, the web app manifest, the service worker (its cache named
after the build's files, so a new build replaces the old cache) and the icons.

    tools/web/page.py [OUT]
"""

import hashlib
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = os.path.join(ROOT, "web")
GAME_FILES = ["tarnel.js", "tarnel.wasm", "tarnel.data"]


def main(out):
    missing = [name for name in GAME_FILES if not os.path.isfile(os.path.join(out, name))]
    if missing:
        sys.exit("page: the game's files are missing in %s: %s" % (out, ", ".join(missing)))
    for name in ["tarnel.html", "manifest.webmanifest"]:
        shutil.copyfile(os.path.join(PAGE, name), os.path.join(out, name))
    digest = hashlib.sha256()
    for name in GAME_FILES + ["tarnel.html", "manifest.webmanifest"]:
        with open(os.path.join(out, name), "rb") as part:
            digest.update(part.read())
    with open(os.path.join(PAGE, "sw.js")) as template:
        worker = template.read().replace("@VERSION@", digest.hexdigest()[:16])
    with open(os.path.join(out, "sw.js"), "w") as target:
        target.write(worker)
    art = os.path.join(ROOT, "assets", "sprites", "character_body.json")
    tool = os.path.join(ROOT, "tools", "make_icon.py")
    wanted = []
    for size in (192, 512):
        icon = os.path.join(out, "icon-%d.png" % size)
        if not os.path.isfile(icon) or os.path.getmtime(icon) < max(os.path.getmtime(art), os.path.getmtime(tool)):
            wanted += [str(size), icon]
    if wanted:
        subprocess.run([sys.executable, tool] + wanted, check=True)
    print("web: %s" % os.path.join(out, "tarnel.html"))


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")))
