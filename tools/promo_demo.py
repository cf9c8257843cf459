#!/usr/bin/env python3
"""Shows the game's cross-promotion with a list of our own: serves a small
descriptor and icons drawn by tools/promo_server.py on 127.0.0.1 and starts
the game pointed at it. The shipped settings stay as they are: the game
reads a copy of the assets folder whose project settings name the local
server in services.crossPromoUrl, and keeps its data in a fresh folder; both
are removed when it ends.

    tools/promo_demo.py [--build build] [--port 8765] [--apps 4] [--include-self] [-- GAME ARGUMENTS]

With no game arguments the game opens its window at the splash: tap GOT IT,
then MORE GAMES. Anything after -- goes to the game, e.g.
    -- --headless --frames 3000 --input tests/fixtures/shell/more_games.input.json --screenshot promo.png
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
from http.server import ThreadingHTTPServer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import promo_server  # noqa: E402


def start_server(port, apps, include_self):
    promotion = promo_server.Promotion(1, apps, include_self)
    server = ThreadingHTTPServer(("127.0.0.1", port), promo_server.make_handler(promotion))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/descriptor.json" % server.server_address[1]


def assets_pointed_at(folder, address):
    """A copy of the assets whose project settings take `address` for the list."""
    assets = os.path.join(folder, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    path = os.path.join(assets, "settings", "project.json")
    with open(path) as source:
        settings = json.load(source)
    settings.setdefault("services", {})["crossPromoUrl"] = address
    with open(path, "w") as target:
        json.dump(settings, target, indent=2)
    return assets


def main():
    arguments = sys.argv[1:]
    game_arguments = []
    if "--" in arguments:
        at = arguments.index("--")
        arguments, game_arguments = arguments[:at], arguments[at + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    # The game caches the list with its icons' addresses: a data folder kept
    # between runs (--data-dir) needs the same port each time.
    parser.add_argument("--port", type=int, default=8765, help="where the list is served (0: any free port)")
    parser.add_argument("--apps", type=int, default=4, help="how many apps the list promotes")
    parser.add_argument("--include-self", action="store_true", help="list this game too (the game leaves it out)")
    options = parser.parse_args(arguments)
    game = os.path.join(options.build, "tarnel")
    if not os.path.isfile(game):
        sys.exit("promo-demo: no game at %s (make build first)" % game)

    server, address = start_server(options.port, options.apps, options.include_self)
    folder = tempfile.mkdtemp(prefix="tarnel-promo-")
    try:
        command = [game, "--assets", assets_pointed_at(folder, address)]
        if "--data-dir" not in game_arguments:
            command += ["--data-dir", os.path.join(folder, "data")]
        print("promo-demo: the list is %s" % address, flush=True)
        return subprocess.call(command + game_arguments)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
