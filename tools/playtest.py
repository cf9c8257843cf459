#!/usr/bin/env python3
"""Play-tests every stage headless and tells how each play ends.

    tools/playtest.py [--build DIR] [--plays N] [--seed S] [--jobs J]
                      [--stages 1,4-9] [--write docs/stages.md] [--check] [--windows]

Per stage: its checked solution, its three-star play (stageN.stars.json,
when the stage has one), an idle play (no input), and N rope-aware random
plays. A random play cuts every rope that holds the character and each
other rope with even odds, in a random order at random times, each cut a
short swipe across the link at a random point 15-85% of the way along the
rope from its fixed end. Where the ropes hang comes from a --dump of the
play so far at the moment of each cut, so that a swinging rope is hit
where it is.

A play is won (the win sound), lost (the lose sound) or has no outcome
(neither, long after the last cut); a win counts the stars collected on
the way. --write puts the table in the file between its markers; --check
fails (exit 1) when any play has no outcome, a solution does not win, a
three-star play does not win three stars, an idle play wins, or (with
--windows) a cut of a solution or a three-star play loses when moved 0.2 s
earlier or later, or a cut of a three-star play earns fewer than three when
moved 0.15 s. The table names each stage's idea as the README's stage table
has it, and its last lines say which stages miss the pack's goals.
"""
import argparse
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BEGIN = "<!-- stage table: begin (tools/playtest.py rewrites it) -->"
END = "<!-- stage table: end -->"
FPS = 60
# Frames from the start of the run to the stage's first frame (splash, loader, fade).
LEAD_FRAMES = 60
# Time after the last cut for landing, running and the stuck rule to end the play.
SETTLE_SECONDS = 9.0
SWIPE_LENGTH = 1.0
SWIPE_SECONDS = 0.12
MIN_GAP_SECONDS = 0.35
# Every cut of a shipped play must still win when moved this much either way (--windows --check).
CENTRED_SECONDS = 0.2
# ... and every cut of a three-star play still earns three stars moved this much.
STARS_CENTRED_SECONDS = 0.15
# Where a random swipe crosses its rope: a fraction of the way from the fixed end.
CUT_POINTS = (0.15, 0.85)


def stage_scenes():
    scenes = json.loads((ROOT / "assets" / "build.json").read_text())["scenes"]
    return scenes[3:]


def run(binary, stage, frames, workdir, script=None, dump=False):
    """One headless play; returns the log text (and the dump when asked)."""
    workdir.mkdir(parents=True, exist_ok=True)
    log = workdir / "log.txt"
    command = [str(binary), "--headless", "--stage", str(stage), "--frames", str(frames),
               "--data-dir", str(workdir / "data"), "--log", str(log)]
    if script is not None:
        path = workdir / "input.json"
        path.write_text(json.dumps(script))
        command += ["--input", str(path)]
    if dump:
        command += ["--dump", str(workdir / "dump.json")]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, timeout=300)
    if done.returncode != 0:
        raise RuntimeError(f"stage {stage}: tarnel exited {done.returncode}: {done.stderr.decode()[-400:]}")
    text = log.read_text()
    if dump:
        return text, json.loads((workdir / "dump.json").read_text())
    return text


def stars_of(log):
    """How many stars a play collected (its log's last count)."""
    found = re.findall(r"\tI\tStar collected: (\d+) of", log)
    return max((int(n) for n in found), default=0)


def three_stars(log):
    return outcome(log)[0] == "won" and stars_of(log) >= 3


def outcome(log):
    """'won', 'lost' or 'none' from a play's log, with the number of ropes cut."""
    cuts = len(re.findall(r"\tI\tRope cut: ", log))
    win = log.find("Sound: win on")
    lose = log.find("Sound: lose on")
    if win >= 0 and (lose < 0 or win < lose):
        return "won", cuts
    if lose >= 0:
        return "lost", cuts
    return "none", cuts


def player_of(dump):
    player = next((o for o in dump["objects"] if o["tag"] == "Player"), None)
    return (player["position"][0], player["position"][1]) if player else (0.0, 0.0)


def ropes_of(dump):
    """The ropes on screen as lists of link positions, fixed end first, and
    whether each holds the character."""
    px, py = player_of(dump)
    groups = {}
    for o in dump["objects"]:
        if o["tag"] != "Chain" or "/" not in o["path"] or not o.get("active", True):
            continue
        rope = o["path"].rsplit("/", 1)[0]
        groups.setdefault(rope, []).append(o["position"][:2])
    ropes = []
    for name, links in groups.items():
        if len(links) < 3:
            continue
        near = lambda p: math.hypot(p[0] - px, p[1] - py)
        holds = min(near(links[0]), near(links[-1])) < 0.6
        # The fixed end: away from the character, or else the higher one.
        if holds:
            if near(links[0]) < near(links[-1]):
                links = links[::-1]
        elif links[-1][1] > links[0][1]:
            links = links[::-1]
        ropes.append({"name": name, "links": links, "holds": holds})
    return ropes


def across(links, point):
    """A short swipe across the link `point` of the way from the rope's fixed end."""
    i = max(1, min(len(links) - 2, round(point * (len(links) - 1))))
    (x0, y0), (x1, y1) = links[i - 1], links[i + 1]
    length = math.hypot(x1 - x0, y1 - y0) or 1.0
    nx, ny = -(y1 - y0) / length, (x1 - x0) / length
    cx, cy = links[i]
    h = SWIPE_LENGTH / 2
    return [[round(cx - nx * h, 3), round(cy - ny * h, 3)], [round(cx + nx * h, 3), round(cy + ny * h, 3)]]


def swipe_across(links, rng):
    """A player's swipe: anywhere along the rope but its very ends."""
    return across(links, rng.uniform(*CUT_POINTS))


def activation_frame(log, stage):
    found = re.search(r"^(\d+)\tI\tScene activated: %d " % (stage + 2), log, re.M)
    return int(found.group(1)) if found else LEAD_FRAMES


def random_play(binary, stage, ropes, rng, start, workdir):
    """Plans the cuts at random, then aims each at where its rope hangs at
    that moment (a dump of the play so far), so that swinging ropes are hit."""
    chosen = [r for r in ropes if r["holds"] or rng.random() < 0.5]
    rng.shuffle(chosen)
    times = sorted(round(rng.uniform(0.5, 6.0), 2) for _ in chosen)
    # One finger: a swipe begins a moment after the last one ended.
    for i in range(1, len(times)):
        times[i] = max(times[i], round(times[i - 1] + MIN_GAP_SECONDS, 2))
    events = []
    for t, rope in zip(times, chosen):
        script = {"coordinates": "world", "events": list(events)}
        _, dump = run(binary, stage, start + int(t * FPS), workdir, script, dump=True)
        pieces = [r for r in ropes_of(dump) if r["name"].startswith(rope["name"])]
        if rope["holds"]:
            pieces = [r for r in pieces if r["holds"]]
        if not pieces:
            continue  # already gone with an earlier cut
        target = max(pieces, key=lambda r: len(r["links"]))
        events.append({"t": t, "swipe": swipe_across(target["links"], rng), "duration": SWIPE_SECONDS})
    script = {"coordinates": "world", "events": events}
    return script, run(binary, stage, frames_for(script), workdir, script)


def frames_for(script):
    last = max((e["t"] + e.get("duration", 0) for e in script["events"]), default=0.0)
    return LEAD_FRAMES + int((last + SETTLE_SECONDS) * FPS)


def spearman(xs, ys):
    def ranks(values):
        order = sorted(range(len(values)), key=lambda i: values[i])
        result = [0.0] * len(values)
        i = 0
        while i < len(order):
            j = i
            while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
                j += 1
            for k in range(i, j + 1):
                result[order[k]] = (i + j) / 2 + 1
            i = j + 1
        return result
    rx, ry = ranks(xs), ranks(ys)
    n = len(xs)
    mx, my = sum(rx) / n, sum(ry) / n
    cov = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sx = math.sqrt(sum((a - mx) ** 2 for a in rx))
    sy = math.sqrt(sum((b - my) ** 2 for b in ry))
    return cov / (sx * sy) if sx and sy else 0.0


def parse_stages(text, count):
    if not text:
        return list(range(1, count + 1))
    chosen = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            chosen += range(int(a), int(b) + 1)
        else:
            chosen.append(int(part))
    return [s for s in chosen if 1 <= s <= count]


def play_of(scene, kind):
    """A stage's shipped play ('solution' or 'stars'), or None when it has none."""
    path = ROOT / "assets" / (scene[: -len(".json")] + f".{kind}.json")
    return json.loads(path.read_text()) if path.exists() else None


def test_stage(binary, stage, scene, plays, seed, work, pool):
    base = Path(work) / f"stage{stage}"
    solution = play_of(scene, "solution")
    stars_play = play_of(scene, "stars")
    log, dump = pool.submit(run, binary, stage, LEAD_FRAMES + 30, base / "dump", dump=True).result()
    ropes = ropes_of(dump)
    start = activation_frame(log, stage)
    rng = random.Random(seed * 1000 + stage)
    seeds = [rng.randrange(1 << 30) for _ in range(plays)]
    solution_job = pool.submit(run, binary, stage, frames_for(solution), base / "solution", solution)
    stars_job = stars_play and pool.submit(run, binary, stage, frames_for(stars_play), base / "stars", stars_play)
    idle_job = pool.submit(run, binary, stage, LEAD_FRAMES + int(12 * FPS), base / "idle")
    play_jobs = [pool.submit(random_play, binary, stage, ropes, random.Random(s), start, base / f"play{i}")
                 for i, s in enumerate(seeds)]
    solution_log = solution_job.result()
    solved, solution_cuts = outcome(solution_log)
    stars_log = stars_job.result() if stars_job else None
    idle, _ = outcome(idle_job.result())
    played = [j.result() for j in play_jobs]
    scripts = [p[0] for p in played]
    results = [outcome(p[1])[0] for p in played]
    stuck_scripts = [s for s, r in zip(scripts, results) if r == "none"]
    goal = next((c for o in json.loads((ROOT / "assets" / scene).read_text())["objects"]
                 for c in o.get("components", []) if c.get("type") == "StageGoal"), {})
    return {
        "stage": stage, "solution": solved, "declared_cuts": goal.get("solutionCuts"), "solution_cuts": solution_cuts,
        "solution_swipes": len(solution["events"]), "solution_stars": stars_of(solution_log) if solved == "won" else 0,
        "stars_play": outcome(stars_log)[0] if stars_log else None,
        "stars_play_stars": stars_of(stars_log) if stars_log and outcome(stars_log)[0] == "won" else 0,
        "idle": idle,
        "won": results.count("won"), "lost": results.count("lost"), "none": results.count("none"),
        "three": sum(three_stars(p[1]) for p in played),
        "plays": plays, "ropes": len(ropes), "no_outcome_scripts": stuck_scripts,
    }


def won(log):
    return outcome(log)[0] == "won"


def timing_windows(binary, stage, script, work, pool, good=won, step=0.05, reach=0.4, name="window", also=None):
    """For each cut of a play, how far (seconds) it may come earlier and
    later, the other cuts kept, and the play still be good: (early, late).
    With `also`, a second test judged on the same runs: both lists."""
    margins = []
    also_margins = []
    offsets = [round(step * k, 3) for k in range(1, int(reach / step) + 1)]
    for index in range(len(script["events"])):
        def shifted(delta):
            moved = json.loads(json.dumps(script))
            moved["events"][index]["t"] = round(moved["events"][index]["t"] + delta, 3)
            if moved["events"][index]["t"] < 0.35:
                return None
            return moved
        jobs = {}
        for sign in (-1, 1):
            for d in offsets:
                moved = shifted(sign * d)
                if moved is None:
                    continue
                jobs[(sign, d)] = pool.submit(run, binary, stage, frames_for(moved),
                                              Path(work) / f"stage{stage}" / f"{name}{index}_{sign}_{d}", moved)
        def reach_of(test):
            result = []
            for sign in (-1, 1):
                reached = 0.0
                for d in offsets:
                    job = jobs.get((sign, d))
                    if job is None or not test(job.result()):
                        break
                    reached = d
                result.append(reached)
            return tuple(result)
        margins.append(reach_of(good))
        if also:
            also_margins.append(reach_of(also))
    return (margins, also_margins) if also else margins


def margin_text(windows):
    """The tightest cut of a play: how far it may come early or late and still do its job."""
    if not windows:
        return "-"
    tightest = min(min(w) for w in windows)
    return ">= 0.40 s" if tightest >= 0.4 else f"{tightest:.2f} s"


def stage_ideas():
    """Each stage's idea, from the README's stage table (one line a stage)."""
    ideas = {}
    for line in (ROOT / "README.md").read_text().splitlines():
        m = re.fullmatch(r"\| (\d+) \| (.+) \|", line.strip())
        if m:
            ideas[int(m.group(1))] = m.group(2)
    return ideas


def table(rows, seed):
    ideas = stage_ideas()
    lines = [
        f"Rope-aware random plays per stage: {rows[0]['plays'] if rows else 0} (seed {seed}).",
        "",
        "| stage | idea | ropes | solution | cuts | idle | won | lost | no outcome | random win rate | timing margin "
        "| three-star play | stars win margin | stars margin | random three stars | three-star rate |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        rate = r["won"] / r["plays"] if r["plays"] else 0.0
        three_rate = r["three"] / r["plays"] if r["plays"] else 0.0
        if r["stars_play"] is None:
            stars_play = "-"
        elif r["stars_play"] == "won":
            stars_play = f"won, {r['stars_play_stars']} stars"
        else:
            stars_play = r["stars_play"]
        lines.append(f"| {r['stage']} | {ideas.get(r['stage'], '-')} | {r['ropes']} | {r['solution']} | "
                     f"{r['solution_cuts']} | {r['idle']} | {r['won']} | {r['lost']} | {r['none']} | {rate:.0%} | "
                     f"{margin_text(r.get('windows'))} | {stars_play} | {margin_text(r.get('stars_win_windows'))} | "
                     f"{margin_text(r.get('stars_windows'))} | {r['three']} | {three_rate:.0%} |")
    total = sum(r["plays"] for r in rows)
    none = sum(r["none"] for r in rows)
    rates = [r["won"] / r["plays"] for r in rows if r["plays"]]
    rho = spearman([r["stage"] for r in rows if r["plays"]], rates) if len(rates) > 2 else 0.0
    starred = [r for r in rows if r["stars_play"] is not None]
    lines += [
        "",
        f"Plays without an outcome: {none} of {total}. Solutions won: "
        f"{sum(r['solution'] == 'won' for r in rows)} of {len(rows)}. Three-star plays earning three: "
        f"{sum(r['stars_play_stars'] >= 3 for r in starred)} of {len(starred)}. Idle plays won: "
        f"{sum(r['idle'] == 'won' for r in rows)}. Random plays earning three stars: "
        f"{sum(r['three'] for r in rows)} of {total}. Rank correlation of stage number and random win rate: {rho:.2f} "
        "(negative: later stages are won less often).",
        "",
        "Stages from 5 on won by more than half of the random plays: "
        f"{listed(r['stage'] for r in rows if r['stage'] >= 5 and r['plays'] and r['won'] * 2 > r['plays'])}. "
        "Stages from 4 on where more than one random play in ten earns three stars: "
        f"{listed(r['stage'] for r in rows if r['stage'] >= 4 and r['plays'] and r['three'] * 10 > r['plays'])}. "
        f"Ideas shared by two stages: {listed(shared_ideas(rows, ideas))}.",
    ]
    return "\n".join(lines)


def listed(items):
    items = [str(i) for i in items]
    return ", ".join(items) if items else "none"


def shared_ideas(rows, ideas):
    seen = {}
    for r in rows:
        idea = ideas.get(r["stage"])
        if idea:
            seen.setdefault(idea, []).append(r["stage"])
    return [" and ".join(map(str, stages)) for stages in seen.values() if len(stages) > 1]


def write(path, text):
    target = Path(path)
    old = target.read_text() if target.exists() else ""
    block = f"{BEGIN}\n{text}\n{END}"
    if BEGIN in old and END in old:
        new = old[: old.index(BEGIN)] + block + old[old.index(END) + len(END):]
    else:
        new = (old + "\n" if old else "# Stages, play-tested\n\n") + block + "\n"
    target.write_text(new)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--plays", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--stages", default="")
    parser.add_argument("--write", default="")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--windows", action="store_true",
                        help="also measure how early and late each cut of each solution may come")
    parser.add_argument("--keep", default="", help="folder to keep the scripts of plays without an outcome in")
    args = parser.parse_args()

    binary = Path(args.build) / "tarnel"
    if not binary.exists():
        sys.exit(f"no game at {binary}: build first")
    scenes = stage_scenes()
    stages = parse_stages(args.stages, len(scenes))
    rows = []
    with tempfile.TemporaryDirectory(prefix="tarnel_playtest_") as work, ThreadPoolExecutor(args.jobs) as pool, \
            ThreadPoolExecutor(args.jobs) as stage_pool:
        def stage_row(stage):
            r = test_stage(binary, stage, scenes[stage - 1], args.plays, args.seed, work, pool)
            if args.windows:
                solution = play_of(scenes[stage - 1], "solution")
                r["windows"] = timing_windows(binary, stage, solution, work, pool)
                print(f"stage {stage}: cut timing margins (early, late) " +
                      ", ".join(f"({a:.2f}, {b:.2f})" for a, b in r["windows"]))
                stars_play = play_of(scenes[stage - 1], "stars")
                if stars_play:
                    r["stars_windows"], r["stars_win_windows"] = timing_windows(
                        binary, stage, stars_play, work, pool, good=three_stars, name="stars", also=won)
                    print(f"stage {stage}: three-star cut margins (early, late) " +
                          ", ".join(f"({a:.2f}, {b:.2f})" for a, b in r["stars_windows"]))
            print(f"stage {stage}: solution {r['solution']} ({r['solution_cuts']} cuts, {r['solution_stars']} stars), "
                  f"three-star play {r['stars_play'] or '-'} ({r['stars_play_stars']} stars), idle {r['idle']}, "
                  f"random won {r['won']} lost {r['lost']} none {r['none']} three stars {r['three']}", flush=True)
            return r

        # Several stages at once, every run of them in the one pool of --jobs
        # runs: a stage's first run (which finds its ropes) no longer leaves
        # the others' cores idle.
        rows = list(stage_pool.map(stage_row, stages))
    text = table(rows, args.seed)
    print(text)
    if args.keep:
        keep = Path(args.keep)
        keep.mkdir(parents=True, exist_ok=True)
        for r in rows:
            for i, s in enumerate(r["no_outcome_scripts"]):
                (keep / f"stage{r['stage']}_{i}.input.json").write_text(json.dumps(s, indent=1))
    if args.write:
        write(args.write, text)
    if args.check:
        faults = []
        for r in rows:
            if r["none"]:
                faults.append(f"stage {r['stage']}: {r['none']} plays without an outcome")
            if r["solution"] != "won":
                faults.append(f"stage {r['stage']}: the solution did not win ({r['solution']})")
            if r["declared_cuts"] != r["solution_cuts"]:
                faults.append(f"stage {r['stage']}: the solution cuts {r['solution_cuts']} ropes, "
                              f"its StageGoal says {r['declared_cuts']}")
            if r["stars_play"] is not None and r["stars_play_stars"] < 3:
                faults.append(f"stage {r['stage']}: the three-star play ended {r['stars_play']} "
                              f"with {r['stars_play_stars']} stars")
            if r["idle"] == "won":
                faults.append(f"stage {r['stage']}: won without input")
            # A finger is not a frame clock: the shipped play sits in the middle of its windows.
            if r.get("windows") and min(min(w) for w in r["windows"]) < CENTRED_SECONDS:
                faults.append(f"stage {r['stage']}: a cut of the solution loses when moved "
                              f"{CENTRED_SECONDS:.2f} s (margins {r['windows']})")
            if r.get("stars_win_windows") and min(min(w) for w in r["stars_win_windows"]) < CENTRED_SECONDS:
                faults.append(f"stage {r['stage']}: a cut of the three-star play loses when moved "
                              f"{CENTRED_SECONDS:.2f} s (margins {r['stars_win_windows']})")
            if r.get("stars_windows") and min(min(w) for w in r["stars_windows"]) < STARS_CENTRED_SECONDS:
                faults.append(f"stage {r['stage']}: a cut of the three-star play earns fewer than three stars when "
                              f"moved {STARS_CENTRED_SECONDS:.2f} s (margins {r['stars_windows']})")
        for fault in faults:
            print("FAULT: " + fault, file=sys.stderr)
        return 1 if faults else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
