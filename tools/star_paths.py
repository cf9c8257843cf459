#!/usr/bin/env python3
"""Helps place a stage's three stars from where plays take the character.

    tools/star_paths.py STAGE [--build DIR] [--plays 60] [--seed 1] [--jobs 4]
                              [--script FILE] [--search] [--write]

Traces the character (the game's --trace) through a three-star play (the
stage's stageN.stars.json, --script, or its solution), through the same
play with each cut moved 0.15 s earlier and later, through an idle play,
and through rope-aware random plays (those of tools/playtest.py). A star
may go where every moved copy of the play passes well inside its reach,
where the idle play never comes, and inside the screen; of those places it
picks three, apart from each other, that the fewest random wins pass all
three of. The first star of the three is the one most random wins pass (the
natural path), the last the one fewest do.

--search also tries the play with each cut moved from -1 s to +2 s, and
the winning plays among --candidates more random plays (another seed), and
keeps the one whose stars the random plays pass least. The random plays
counted use --seed 2 by default, so that tools/playtest.py's table (seed 1)
measures the placement on plays it was not chosen against. --write puts the
stars in the scene (objects "Star 1" to "Star 3") and the play beside it as
stageN.stars.json. Check the result with tools/playtest.py: the estimate
here only looks at positions, the game at the character's turning box.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import playtest  # noqa: E402

STAR_RADIUS = 0.38
# The character's box (it never turns): half its width and height.
HALF_BOX = (0.25, 0.5)
# A moved copy of the play must touch a star with this much to spare; a
# random play counts as touching it with this much short (a frame's travel).
SURE_MARGIN = 0.12
LOOSE_MARGIN = 0.06
MIN_APART = 1.1
SHIFT = playtest.STARS_CENTRED_SECONDS


def scene_path(stage):
    return playtest.ROOT / "assets" / playtest.stage_scenes()[stage - 1]


def beside(stage, suffix):
    path = scene_path(stage)
    return path.with_name(path.stem + suffix)


def view_of(stage):
    """Where a star is seen: inside the screen and clear of the top buttons."""
    scene = json.loads(scene_path(stage).read_text())
    camera = next(o for o in scene["objects"] if o.get("tag") == "MainCamera")
    cy = camera.get("position", [0, 0])[1]
    size = next(c for c in camera["components"] if c["type"] == "Camera").get("orthographicSize", 5)
    return (-2.4, 2.4, cy - size + 0.6, cy + size - 2.2)


def near(path, x, y, margin):
    """Whether the character's box on the path comes within the star's
    radius plus `margin` (negative: inside it by that much) of (x, y)."""
    reach = STAR_RADIUS + margin
    for _, px, py in path:
        dx = max(abs(px - x) - HALF_BOX[0], 0.0)
        dy = max(abs(py - y) - HALF_BOX[1], 0.0)
        if dx * dx + dy * dy <= reach * reach:
            return True
    return False


def traced(binary, stage, script, work, name):
    """A headless play with the game's --trace: its outcome and the
    character's (frame, x, y) on the stage's frames up to the win."""
    frames = playtest.frames_for(script) if script else playtest.LEAD_FRAMES + 8 * playtest.FPS
    folder = Path(work) / name
    folder.mkdir(parents=True, exist_ok=True)
    command = [str(binary), "--headless", "--stage", str(stage), "--frames", str(frames), "--data-dir",
               str(folder / "data"), "--log", str(folder / "log.txt"), "--trace", str(folder / "trace.txt")]
    if script is not None:
        (folder / "input.json").write_text(json.dumps(script))
        command += ["--input", str(folder / "input.json")]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, timeout=300)
    if done.returncode != 0:
        raise RuntimeError(f"stage {stage}: tarnel exited {done.returncode}: {done.stderr.decode()[-400:]}")
    log = (folder / "log.txt").read_text()
    won = [int(line.split("\t")[0]) for line in log.splitlines() if "\tSound: win on" in line]
    end = won[0] if won else None
    path = []
    for line in (folder / "trace.txt").read_text().splitlines():
        words = line.split()
        if len(words) == 4 and int(words[1]) == stage + 2 and (end is None or int(words[0]) <= end):
            path.append((int(words[0]), float(words[2]), float(words[3])))
    return playtest.outcome(log)[0], path


def moved(script, index, delta):
    copy = json.loads(json.dumps(script))
    copy["events"][index]["t"] = round(max(0.3, copy["events"][index]["t"] + delta), 3)
    return copy


def random_wins(binary, stage, plays, seed, work, pool, scripts_only=False):
    log, dump = playtest.run(binary, stage, playtest.LEAD_FRAMES + 30, Path(work) / "dump", dump=True)
    ropes = playtest.ropes_of(dump)
    start = playtest.activation_frame(log, stage)
    rng = random.Random(seed * 1000 + stage)
    seeds = [rng.randrange(1 << 30) for _ in range(plays)]
    jobs = [pool.submit(playtest.random_play, binary, stage, ropes, random.Random(s), start, Path(work) / f"r{i}")
            for i, s in enumerate(seeds)]
    scripts = [job.result()[0] for job in jobs]
    results = [playtest.outcome(job.result()[1])[0] for job in jobs]
    if scripts_only:
        return [s for s, r in zip(scripts, results) if r == "won"], len(scripts)
    traces = [pool.submit(traced, binary, stage, s, work, f"rt{i}") for i, s in enumerate(scripts)]
    wins = [t.result()[1] for t, r in zip(traces, results) if r == "won"]
    return wins, len(scripts)


def plan(binary, stage, script, idle, wins, view, work, name):
    """The best three places for a play, or None: (stars, random wins through all three, through each)."""
    copies = [script] + ([moved(script, i, d) for i in range(len(script["events"])) for d in (-SHIFT, SHIFT)]
                         if SHIFT else [])
    results = []
    for k, copy in enumerate(copies):
        results.append(traced(binary, stage, copy, work, f"{name}_{k}"))
        if results[-1][0] != "won":
            return None
    main = results[0][1]
    first_cut = playtest.LEAD_FRAMES + int(script["events"][0]["t"] * playtest.FPS)
    x0, x1, y0, y1 = view
    spots = []
    for frame, x, y in main[::2]:
        if frame < first_cut or not (x0 <= x <= x1 and y0 <= y <= y1):
            continue
        if near(idle, x, y, LOOSE_MARGIN):
            continue
        if all(near(path, x, y, -SURE_MARGIN) for _, path in results[1:]):
            mask = sum(1 << i for i, w in enumerate(wins) if near(w, x, y, LOOSE_MARGIN))
            spots.append((round(x, 2), round(y, 2), mask))
    # Thin out to keep the search small: one spot every few tenths along the path.
    thinned = []
    for spot in spots:
        if not thinned or math.hypot(spot[0] - thinned[-1][0], spot[1] - thinned[-1][1]) >= 0.3:
            thinned.append(spot)
    best = None
    count = lambda mask: bin(mask).count("1")
    for a in range(len(thinned)):
        for b in range(a + 1, len(thinned)):
            pa, pb = thinned[a], thinned[b]
            if math.hypot(pa[0] - pb[0], pa[1] - pb[1]) < MIN_APART:
                continue
            ab = pa[2] & pb[2]
            for c in range(b + 1, len(thinned)):
                pc = thinned[c]
                if min(math.hypot(pc[0] - p[0], pc[1] - p[1]) for p in (pa, pb)) < MIN_APART:
                    continue
                trio = sorted((pa, pb, pc), key=lambda p: -count(p[2]))
                # Fewest random wins through all three; then a first star on the natural path.
                key = (count(ab & pc[2]), -count(trio[0][2]), count(trio[2][2]))
                if best is None or key < best[0]:
                    best = (key, trio)
    if best is None:
        return None
    key, trio = best
    return [(p[0], p[1]) for p in trio], key[0], [count(p[2]) for p in trio]


def write(stage, stars, script):
    path = scene_path(stage)
    scene = json.loads(path.read_text())
    objects = [o for o in scene["objects"] if not (o.get("name", "").startswith("Star ") and
                                                   o.get("prefab") == "prefabs/star.json")]
    at = next((i for i, o in enumerate(objects) if o.get("name") == "Goal"), len(objects))
    objects[at:at] = [{"name": f"Star {k + 1}", "prefab": "prefabs/star.json", "position": [x, y, 0]}
                      for k, (x, y) in enumerate(stars)]
    scene["objects"] = objects
    path.write_text(json.dumps(scene, indent=2) + "\n")
    beside(stage, ".stars.json").write_text(json.dumps(script, indent=2) + "\n")


def main():
    global SHIFT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("stage", type=int)
    parser.add_argument("--build", default=str(playtest.ROOT / "build"))
    parser.add_argument("--plays", type=int, default=60)
    parser.add_argument("--seed", type=int, default=2)
    parser.add_argument("--candidates", type=int, default=80)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--script", default="")
    parser.add_argument("--search", action="store_true")
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--shift", type=float, default=playtest.STARS_CENTRED_SECONDS,
                        help="seconds each cut of the play may move and keep the stars (0: the play alone)")
    args = parser.parse_args()
    SHIFT = args.shift
    binary = Path(args.build) / "tarnel"
    stage = args.stage
    if args.script:
        base = json.loads(Path(args.script).read_text())
    elif beside(stage, ".stars.json").exists():
        base = json.loads(beside(stage, ".stars.json").read_text())
    else:
        base = json.loads(beside(stage, ".solution.json").read_text())
    view = view_of(stage)
    with tempfile.TemporaryDirectory(prefix="tarnel_stars_") as work, ThreadPoolExecutor(args.jobs) as pool:
        _, idle = traced(binary, stage, None, work, "idle")
        wins, plays = random_wins(binary, stage, args.plays, args.seed, work, pool)
        print(f"stage {stage}: {len(wins)} of {plays} random plays win", flush=True)
        tries = [base]
        if args.search:
            for i in range(len(base["events"])):
                for k in range(-4, 9):
                    if k:
                        tries.append(moved(base, i, 0.25 * k))
            tries += random_wins(binary, stage, args.candidates, args.seed + 1, work + "/c", pool, scripts_only=True)[0]
        found = []
        plans = [pool.submit(plan, binary, stage, script, idle, wins, view, work, f"p{n}")
                 for n, script in enumerate(tries)]
        for script, job in zip(tries, plans):
            result = job.result()
            if result:
                found.append((result, script))
                times = ", ".join(f"{e['t']:.2f}" for e in script["events"])
                print(f"  cuts at {times}: stars {result[0]}, random wins through all three {result[1]} "
                      f"(through each {result[2]})", flush=True)
    if not found:
        sys.exit(f"stage {stage}: no play wins with every cut moved {SHIFT} s and leaves three places for stars")
    (stars, through, each), script = min(found, key=lambda f: (f[0][1], -f[0][2][0]))
    print(f"stage {stage}: stars at {stars}; random wins through all three: {through} of {plays} plays")
    if args.write:
        write(stage, stars, script)
        print(f"wrote {scene_path(stage).name} and {beside(stage, '.stars.json').name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
