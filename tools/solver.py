#!/usr/bin/env python3
"""Searches a stage for every way to win it, for the designer.

    tools/solver.py STAGE [--build DIR] [--jobs J] [--step S] [--from T] [--to T]
                          [--points 0.5] [--max-plays N] [--seed S]

A plan is a set of ropes to cut (every rope holding the character, any of
the others), an order, a time for each cut on a grid of --step seconds
between --from and --to (one finger: cuts at least 0.35 s apart) and a
point along each rope (--points, fractions from its fixed end). Every plan
is played headless, each swipe aimed at where its rope hangs at that moment
(a --dump of the play so far, shared by the plans that begin alike). Plans
beyond --max-plays are sampled at random with --seed, and the printout says
so.

It prints every way that wins (the ropes in their order and the cut
points), with the span of times that won on the grid and, for the plan at
its centre, the timing window of each cut in 0.05 s steps with the other
cuts kept; then the same for the ways that earn three stars. A stage whose
idea is meant to be the only answer shows one way, and its windows show how
much room a finger has.
"""
import argparse
import itertools
import json
import math
import os
import random
import re
import sys
import tempfile
import threading
from concurrent.futures import Future, ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import playtest  # noqa: E402  (the same headless runs, dumps and rope finding)

FINE_STEP = 0.05
FINE_REACH = 1.0
EARLIEST = 0.35


class Player:
    """Plays plans; the aiming dumps of a common beginning are made once."""

    def __init__(self, binary, stage, work, pool):
        self.binary, self.stage, self.pool = binary, stage, pool
        self.work = Path(work)
        self.counter = itertools.count()
        self.lock = threading.Lock()
        self.aims = {}
        log, dump = playtest.run(binary, stage, playtest.LEAD_FRAMES + 30, self.folder(), dump=True)
        self.start = playtest.activation_frame(log, stage)
        self.ropes = playtest.ropes_of(dump)

    def folder(self):
        return self.work / f"run{next(self.counter)}"

    def swipe(self, prefix, cut):
        """The swipe for `cut` after the swipes of `prefix` (None: its rope is gone)."""
        key = (tuple(prefix), cut)
        with self.lock:
            future = self.aims.get(key)
            mine = future is None
            if mine:
                future = self.aims[key] = Future()
        if not mine:
            return future.result()
        rope, t, point = cut
        try:
            script = {"coordinates": "world", "events": list(self.events(prefix))}
            _, dump = playtest.run(self.binary, self.stage, self.start + int(t * playtest.FPS), self.folder(), script,
                                   dump=True)
            holds = next(r["holds"] for r in self.ropes if r["name"] == rope)
            pieces = [r for r in playtest.ropes_of(dump) if r["name"].startswith(rope)]
            if holds:
                pieces = [r for r in pieces if r["holds"]]
            swipe = None
            if pieces:
                links = max(pieces, key=lambda r: len(r["links"]))["links"]
                swipe = playtest.across(links, point)
            future.set_result(swipe)
        except BaseException as error:  # the waiting plans must hear of it too
            future.set_exception(error)
            raise
        return swipe

    def events(self, prefix):
        events = []
        for i, cut in enumerate(prefix):
            swipe = self.swipe(prefix[:i], cut)
            if swipe is not None:
                events.append({"t": cut[1], "swipe": swipe, "duration": playtest.SWIPE_SECONDS})
        return events

    def play(self, plan):
        """('won' | 'lost' | 'none', stars) of one plan."""
        script = {"coordinates": "world", "events": self.events(tuple(plan))}
        log = playtest.run(self.binary, self.stage, playtest.frames_for(script), self.folder(), script)
        result, _ = playtest.outcome(log)
        return result, playtest.stars_of(log) if result == "won" else 0


def grid(first, last, step):
    n = int(round((last - first) / step))
    return [round(first + step * k, 3) for k in range(n + 1)]


def all_plans(ropes, times, points):
    holders = [r["name"] for r in ropes if r["holds"]]
    others = [r["name"] for r in ropes if not r["holds"]]
    for extra in range(len(others) + 1):
        for chosen in itertools.combinations(others, extra):
            names = holders + list(chosen)
            for order in itertools.permutations(names):
                for when in itertools.combinations(times, len(order)):
                    if any(b - a < playtest.MIN_GAP_SECONDS - 1e-9 for a, b in zip(when, when[1:])):
                        continue
                    for where in itertools.product(points, repeat=len(order)):
                        yield tuple(zip(order, when, where))


def way_of(plan):
    """What a plan does, without its times: the ropes in order and where each is cut."""
    return tuple((rope, point) for rope, _, point in plan)


def describe(way):
    return ", then ".join(f"{rope} at {point:.0%}" for rope, point in way)


def windows(player, pool, plan):
    """For each cut, how far it may move earlier and later (others kept) and still win."""
    offsets = [round(FINE_STEP * k, 3) for k in range(1, int(round(FINE_REACH / FINE_STEP)) + 1)]
    jobs = {}
    for i in range(len(plan)):
        for sign in (-1, 1):
            for d in offsets:
                rope, t, point = plan[i]
                moved = round(t + sign * d, 3)
                if moved < EARLIEST:
                    continue
                changed = list(plan)
                changed[i] = (rope, moved, point)
                changed.sort(key=lambda c: c[1])
                jobs[(i, sign, d)] = pool.submit(player.play, tuple(changed))
    result = []
    for i in range(len(plan)):
        reach = []
        for sign in (-1, 1):
            reached = 0.0
            for d in offsets:
                job = jobs.get((i, sign, d))
                if job is None or job.result()[0] != "won":
                    break
                reached = d
            reach.append(reached)
        result.append(tuple(reach))
    return result


def report(title, plans, player, pool, solution_way):
    print(f"\n{title}: {len(plans)} plans, {len({way_of(p) for p in plans})} ways")
    ways = {}
    for plan in plans:
        ways.setdefault(way_of(plan), []).append(plan)
    for way, members in sorted(ways.items(), key=lambda kv: -len(kv[1])):
        mark = "  (the shipped solution's way)" if way == solution_way else ""
        print(f"- {describe(way)}: {len(members)} plans on the grid{mark}")
        for i, (rope, _) in enumerate(way):
            ts = [m[i][1] for m in members]
            print(f"    cut {i + 1} ({rope}) won between {min(ts):.2f} and {max(ts):.2f} s")
        centre = [sum(m[i][1] for m in members) / len(members) for i in range(len(way))]
        middle = min(members, key=lambda m: sum((m[i][1] - centre[i]) ** 2 for i in range(len(way))))
        for i, (early, late) in enumerate(windows(player, pool, middle)):
            rope, t, _ = middle[i]
            edge = lambda v: f">= {FINE_REACH:.2f}" if v >= FINE_REACH else f"{v:.2f}"
            lo = f"{t - early:.2f}" + (" or before" if early >= FINE_REACH else "")
            hi = f"{t + late:.2f}" + (" or after" if late >= FINE_REACH else "")
            print(f"    centre plan: cut {i + 1} at {t:.2f} s wins from {edge(early)} s earlier to {edge(late)} s later "
                  f"(window {lo} to {hi} s)")


def solution_way(player, scene):
    """The shipped solution's ropes in order, matched by which rope each swipe crosses first."""
    path = playtest.ROOT / "assets" / (scene[: -len(".json")] + ".solution.json")
    if not path.exists():
        return None
    solution = json.loads(path.read_text())
    log = playtest.run(player.binary, player.stage, playtest.frames_for(solution), player.folder(), solution)
    cut = re.findall(r"\tI\tRope cut: (.+)$", log, re.M)
    return tuple(cut)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("stage", type=int)
    parser.add_argument("--build", default=str(playtest.ROOT / "build"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--step", type=float, default=0.5, help="seconds between the times tried (default 0.5)")
    parser.add_argument("--from", dest="first", type=float, default=0.5)
    parser.add_argument("--to", dest="last", type=float, default=5.5)
    parser.add_argument("--points", default="0.5",
                        help="comma-separated fractions along each rope from its fixed end (default 0.5)")
    parser.add_argument("--max-plays", type=int, default=2500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--script", default="",
                        help="instead of searching, print the input script of one plan, aimed as the search aims: "
                             "'Rope 1@2.0@0.5,Rope 2@4.0@0.5' (rope@seconds@point)")
    args = parser.parse_args()

    binary = Path(args.build) / "tarnel"
    if not binary.exists():
        sys.exit(f"no game at {binary}: build first")
    scenes = playtest.stage_scenes()
    if not 1 <= args.stage <= len(scenes):
        sys.exit(f"no stage {args.stage}: the build list has {len(scenes)}")
    points = [float(p) for p in args.points.split(",")]
    times = grid(args.first, args.last, args.step)
    with tempfile.TemporaryDirectory(prefix="tarnel_solver_") as work, ThreadPoolExecutor(args.jobs) as pool:
        player = Player(binary, args.stage, work, pool)
        if args.script:
            plan = []
            for part in args.script.split(","):
                rope, t, point = part.split("@")
                plan.append((rope.strip(), float(t), float(point)))
            plan.sort(key=lambda c: c[1])
            known = [r["name"] for r in player.ropes]
            for rope, _, _ in plan:
                if rope not in known:
                    sys.exit(f"stage {args.stage} has no rope '{rope}': it has {', '.join(known)}")
            events = [dict(e, swipe=[[round(x, 2), round(y, 2)] for x, y in e["swipe"]]) for e in player.events(plan)]
            print(json.dumps({"coordinates": "world", "events": events}))
            result, stars = player.play(tuple(plan))
            print(f"{result}, {stars} stars", file=sys.stderr)
            return 0
        # The plans run on their own threads so that their aiming dumps can use the pool.
        plans = list(all_plans(player.ropes, times, points))
        print(f"stage {args.stage}: ropes " + ", ".join(f"{r['name']}{' (holds him)' if r['holds'] else ''}"
                                                       for r in player.ropes))
        print(f"{len(plans)} plans (times {args.first:.2f}-{args.last:.2f} s every {args.step:.2f} s, "
              f"cut points {', '.join(f'{p:.0%}' for p in points)})", end="")
        if len(plans) > args.max_plays:
            plans = random.Random(args.seed).sample(plans, args.max_plays)
            plans.sort()
            print(f"; a sample of {args.max_plays} played (seed {args.seed})")
        else:
            print("; all played")
        with ThreadPoolExecutor(args.jobs) as planners:
            results = list(planners.map(player.play, plans))
        won = [p for p, r in zip(plans, results) if r[0] == "won"]
        starred = [p for p, r in zip(plans, results) if r[0] == "won" and r[1] >= 3]
        none = sum(r[0] == "none" for r in results)
        print(f"won {len(won)}, three stars {len(starred)}, lost {len(results) - len(won) - none}, no outcome {none}")
        cut_order = solution_way(player, scenes[args.stage - 1])
        shipped = None
        if cut_order:
            # The shipped solution's way, by rope order, at the first cut point tried.
            shipped = tuple((rope, points[0]) for rope in cut_order)
        report("Winning", won, player, pool, shipped)
        report("Three stars", starred, player, pool, shipped)
    return 0


if __name__ == "__main__":
    sys.exit(main())
