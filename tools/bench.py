#!/usr/bin/env python3
"""Runs every benchmark and every stage replay, prints the figures and
rewrites the table in bench/README.md between its markers.

    tools/bench.py [--build DIR] [--filter REGEX] [--no-write]

Benchmarks run from DIR/bench (Google Benchmark, JSON written to DIR/bench/
results). Stage replays run DIR/tarnel headless on every stage of
assets/build.json with the stage's solution, every frame drawn
(--frame-times), and report the worst and 95th-percentile frame of the
stage, by wall clock and by the main thread's CPU time (which a busy
machine's other work does not inflate), and each run's peak memory.

Window frames: bench_draw_floor plays every stage's solution in a 720x1280
window on the OpenGL renderer (under an Xvfb screen sized to fit it, Mesa's
software GL) and replays the same SDL calls from a plain SDL program, the
two in turns; the table gives both main-thread CPU figures and their ratio.
Skipped, with a message, without Xvfb.
"""
import argparse
import concurrent.futures
import json
import os
import itertools
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BEGIN = "<!-- bench table: begin (tools/bench.py rewrites it) -->"
END = "<!-- bench table: end -->"

# name in the JSON (a regex on the run name) -> (benchmark file, what it measures, figure, goal)
# figure: how to show the run (a counter or the time).
ROWS = [
    ("rope_cut", r"^WholeCutOfFortyLinkRope$", "a whole cut of a fresh 40-link rope and the frame after it", "time", "< 0.5 ms"),
    ("rope_cut", r"^CutCallOfFortyLinkRope$", "the cut call alone (both new ropes generated)", "time", ""),
    ("physics_rope_world", "ratio:LayerStep", "game rope world (100 ropes, props, characters): layer step / plain Box2D", "ratio", "<= 1.05"),
    ("physics_rope_world", r"^BM_RopeWorld_Paired", "the same, both worlds stepped in turns (median of the runs' median turn)", "median:turn_ratio", "<= 1.05"),
    ("physics_rope_world", "ratio:EngineFrame", "the same, whole headless engine frame / plain Box2D", "ratio", ""),
    ("physics_rope_world", "step:PlainBox2D", "plain Box2D step of that world", "per_step", ""),
    ("core_scene", r"^ReadAndBuildSceneWithPhysics$", "5,000 objects with a body, a box and a hinge: read and built", "time", "< 50 ms"),
    ("core_scene", r"^FirstStepOfSceneWithPhysics$", "their first physics step", "time", "< 5 ms"),
    ("core_scene", r"^ReadAndBuildScene$", "5,000 objects without physics: read and built", "time", ""),
    ("core_scene", r"^ReadAndCheckOnly$", "the same, read and checked only", "time", ""),
    ("core_scene", r"^ParseJsonOnly$", "the same file, JSON parse only", "time", ""),
    ("core_scene", r"^BuildOnly$", "the same, build only", "time", ""),
    ("core_scene", r"^ParseEveryAssetFile$", "every shipped data file (191), JSON parse only", "time", ""),
    ("core_scene", r"^ReadAndCheckShippedScene/0$", "the largest stage: read and checked", "time", ""),
    ("core_scene", r"^LoadShippedScene/0$", "the same stage loaded whole (read, checked, built, woken)", "time", ""),
    ("core_scene", r"^LoadShippedScene/1$", "the main menu loaded whole", "time", ""),
    ("core_frame", r"^FrameOf5000With100Updates$", "headless frame of 5,000 objects, 100 with Update", "time", ""),
    ("core_frame", r"^DirectUpdateCalls$", "the 100 Update calls made directly", "time", ""),
    ("rope_draw", r"^DrawHundredFortyLinkRopes$", "drawing preparation of 100 ropes of 40 links", "time", "< 1 ms, no allocation"),
    ("rope_draw", r"^TwoHundredRopesDrawn/1/", "200 ropes, whole painted frame: p95", "p95_ms", "< 8 ms"),
    ("rope_draw", r"^TwoHundredRopesDrawn/1/", "200 ropes, whole painted frame: worst", "max_ms", ""),
    ("rope_draw", r"^TwoHundredRopesDrawn/0/", "200 ropes, the same frames painting nothing: p95", "p95_ms", ""),
    ("presentation_frame", r"^BM_PresentationFrame/3$", "drawn picture: 100 lines and 200 sprites", "time", "< 8 ms"),
    ("presentation_frame", r"^BM_PresentationEngineTick$", "the same with the engine's frame around it", "time", ""),
    ("animation", r"^SmoothThirtyLinkRope$", "smoothing curves of a 30-link rope", "time", ""),
    ("animation", r"^HundredCharacterAnimators$", "100 character animators advanced a frame", "time", ""),
    ("hazards_stage", r"^HazardStageFrame/", "headless frame of stages 1-13 (worst stage)", "worst-time", ""),
    ("solver_effort", "solver", "hanging loads by solver iterations (see below)", "solver", ""),
]


def run_benchmark(build, name, filter_regex):
    binary = build / "bench" / f"bench_{name}"
    if not binary.exists():
        return None
    out = build / "bench" / "results" / f"{name}.json"
    out.parent.mkdir(parents=True, exist_ok=True)
    args = [str(binary), f"--benchmark_out={out}", "--benchmark_out_format=json"]
    if filter_regex:
        args.append(f"--benchmark_filter={filter_regex}")
    if name == "solver_effort":
        args.append("--benchmark_min_time=0.01")  # each case settles its world first; its figures are counters
    print(f"== {binary.name}", flush=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    result = subprocess.run(args, env=env)
    if result.returncode != 0 or not out.exists():
        print(f"   {binary.name} failed ({result.returncode})", file=sys.stderr)
        return None
    return json.loads(out.read_text())["benchmarks"]


def to_ms(run, key="real_time"):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run[key] * unit


def fmt_ms(ms):
    if ms < 0.01:
        return f"{ms * 1000:.2f} us"
    if ms < 1:
        return f"{ms * 1000:.0f} us"
    return f"{ms:.2f} ms" if ms < 100 else f"{ms:.0f} ms"


def iteration_runs(runs, pattern):
    rx = re.compile(pattern)
    return [r for r in runs if r.get("run_type") == "iteration" and rx.search(r["name"])]


def figure(runs, pattern, kind):
    if kind.startswith("ratio") or pattern.startswith("ratio:") or pattern.startswith("step:"):
        fastest = {}
        for r in runs:
            if r.get("run_type") != "iteration":
                continue
            key = r["run_name"].split("/")[0]
            fastest[key] = min(fastest.get(key, 1e30), to_ms(r))
        plain = fastest.get("BM_RopeWorld_PlainBox2D")
        if pattern.startswith("step:"):
            return fmt_ms(plain / 250) if plain else "-"
        ours = fastest.get("BM_RopeWorld_" + pattern.split(":")[1])
        return f"{ours / plain:.3f}" if ours and plain else "-"
    matched = iteration_runs(runs, pattern)
    if not matched:
        return "-"
    if kind.startswith("median:"):
        values = sorted(r[kind.split(":")[1]] for r in matched if kind.split(":")[1] in r)
        return f"{values[len(values) // 2]:.3f}" if values else "-"
    if kind == "time":
        return fmt_ms(min(to_ms(r) for r in matched))
    if kind == "worst-time":
        worst = max(matched, key=to_ms)
        return f"{fmt_ms(to_ms(worst))} ({worst['name'].split('/')[1]})"
    if kind in ("p95_ms", "max_ms"):
        return fmt_ms(min(r[kind] for r in matched))
    return "-"


def solver_table(runs):
    lines = ["| velocity / position | " + " | ".join(f"mass {m}: stretch, wander" for m in (1, 2, 3, 6, 20)) + " |",
             "|---|" + "---|" * 5]
    rows = {}
    for r in iteration_runs(runs, r"^HangingLoad/"):
        parts = dict(p.split(":") for p in r["name"].split("/")[1:] if ":" in p)
        key = (int(parts["velocity"]), int(parts["position"]))
        rows.setdefault(key, {})[int(parts["mass"])] = f"{r['stretch']:.3f}, {r['wander'] * 1000:.1f} mm"
    for key in sorted(rows, reverse=True):
        cells = [rows[key].get(m, "-") for m in (1, 2, 3, 6, 20)]
        lines.append(f"| {key[0]} / {key[1]} | " + " | ".join(cells) + " |")
    return lines


def stage_replays(build):
    tarnel = build / "tarnel"
    scenes = json.loads((ROOT / "assets" / "build.json").read_text())["scenes"]
    results = []
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        for index, scene in enumerate(scenes):
            if index < 3:
                continue
            stage = index - 2
            solution = ROOT / "assets" / scene.replace(".json", ".solution.json")
            if not solution.exists():
                continue
            events = json.loads(solution.read_text())["events"]
            last = max(e["t"] + e.get("duration", 0) for e in events)
            frames = 60 + int((last + 5) * 60)
            times = Path(tmp) / f"stage{stage}.txt"
            print(f"== stage {stage} replay, drawn", flush=True)
            run = subprocess.Popen([str(tarnel), "--headless", "--stage", str(stage), "--frames", str(frames), "--input",
                                    str(solution), "--frame-times", str(times), "--data-dir", str(Path(tmp) / f"data{stage}")],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, _, usage = os.wait4(run.pid, 0)
            peak_mb = usage.ru_maxrss / 1024  # kilobytes on Linux
            if not times.exists():
                results.append((stage, None))
                continue
            rows = [list(map(int, line.split())) for line in times.read_text().split("\n") if line.strip()]
            play = [r for r in rows if r[2] == index]
            fade = [r for r in rows if r[2] != index and r[0] > 1]
            def stats(values):
                values = sorted(values)
                return values[-1] / 1000, values[min(len(values) - 1, len(values) * 95 // 100)] / 1000
            results.append((stage, {"wall": stats([r[1] for r in play]), "cpu": stats([r[3] for r in play]),
                                    "worstFrame": max(play, key=lambda r: r[3])[0],
                                    "fadeCpu": stats([r[3] for r in fade]) if fade else (0, 0), "peakMb": peak_mb}))
    return results


def stage_frames(scene):
    """Frames that cover a stage's stored solution and the walk to the door."""
    solution = ROOT / "assets" / scene.replace(".json", ".solution.json")
    if not solution.exists():
        return None
    events = json.loads(solution.read_text())["events"]
    last = max(e["t"] + e.get("duration", 0) for e in events)
    return 60 + int((last + 5) * 60)


# The window both sides open, and an Xvfb screen it fits in: the game
# shrinks a window that does not fit in nine tenths of the screen.
WINDOW = (720, 1280)
WINDOW_ROUNDS = 2


def fitting_screen(width, height):
    return f"{-(-width * 10 // 9) + 16}x{-(-height * 10 // 9) + 16}x24"


def window_floor(build):
    """Per stage: the game's window frames against the plain SDL replay of their calls, in turns."""
    binary = build / "bench" / "bench_draw_floor"
    if not binary.exists():
        return None, "bench_draw_floor not built"
    # A screen of our own for each run, sized for the window, rather than
    # whatever display is at hand (xvfb-run -a, four at a time, met another
    # server now and then, and the game fitted its window to that screen).
    if not shutil.which("Xvfb"):
        return None, "no Xvfb (Debian's xvfb package): window frames not measured"
    scenes = json.loads((ROOT / "assets" / "build.json").read_text())["scenes"]
    jobs = [(index - 2, stage_frames(scene)) for index, scene in enumerate(scenes) if index >= 3]
    size = f"{WINDOW[0]}x{WINDOW[1]}"

    def one(job):
        stage, frames = job
        if frames is None:
            return stage, None
        # Now and then the game's window comes out smaller than asked on a
        # fresh Xvfb screen of the right size (the game fits its window to
        # what SDL reports as the screen's usable part): bench_draw_floor
        # then stops, saying so, and the stage runs again on a new screen.
        for attempt in range(3):
            with OwnScreen(*WINDOW) as env:
                if env is None:
                    return stage, None
                out = subprocess.run([str(binary), str(stage), str(frames), "--size", size, "--rounds",
                                      str(WINDOW_ROUNDS)], env=env, capture_output=True, text=True)
            if "the game's window is" not in out.stderr:
                break
        line = next((l for l in out.stdout.splitlines() if l.startswith("stage ")), None)
        if not line:
            print(f"   stage {stage}: " + (out.stderr.strip().splitlines() or ["failed"])[-1], file=sys.stderr)
            return stage, None
        words = line.split()
        return stage, dict(zip(words[0::2], words[1::2]))

    print("== window frames against their plain SDL replay", flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        return sorted(pool.map(one, jobs), key=lambda r: r[0]), ""


def display_free(number):
    if Path(f"/tmp/.X{number}-lock").exists():
        return False
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.bind(f"\0/tmp/.X11-unix/X{number}")
        return True
    except OSError:
        return False
    finally:
        probe.close()


class OwnScreen:
    """An Xvfb screen of the given size for several runs: DISPLAY in `env`."""

    starting = threading.Lock()

    def __init__(self, width, height):
        self.geometry = fitting_screen(width, height)
        self.server = None
        self.env = None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            return None
        # A display whose abstract socket is free too: X clients try that one
        # first, and a server of another file system (a container sharing
        # the network) may hold it without a lock file here.
        with OwnScreen.starting:  # the runs of one bench start their servers one at a time
            number = next(n for n in itertools.count(100 + os.getpid() % 500) if display_free(n))
            read, write = os.pipe()
            self.server = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write), "-screen", "0",
                                            self.geometry, "-nolisten", "tcp"], pass_fds=(write,),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as display:
                number = display.readline().strip()
        if not number:
            return None
        # Mesa's rasteriser threads of four runs at once share the machine.
        self.env = dict(os.environ, DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="3")
        return self.env

    def __exit__(self, *exc):
        if self.server:
            self.server.terminate()
            self.server.wait()


def window_memory(build, stage=5, frames=240, runs=5):
    """Peak memory of a window run of a stage against a bare SDL OpenGL window presenting as many frames."""
    floor = build / "bench" / "bench_window_floor"
    if not floor.exists():
        return None
    solution = ROOT / "assets" / "scenes" / f"stage{stage}.solution.json"
    size = f"{WINDOW[0]}x{WINDOW[1]}"
    print("== window run's peak memory against a bare SDL window", flush=True)
    with OwnScreen(*WINDOW) as env, tempfile.TemporaryDirectory() as tmp:
        if env is None:
            return None
        game = [str(build / "tarnel"), "--stage", str(stage), "--input", str(solution), "--frames", str(frames),
                "--size", size, "--data-dir", tmp]
        peaks = {"game": [], "floor": []}
        for i in range(runs):
            order = [("game", game), ("floor", [str(floor), str(frames), "--size", size])]
            for name, command in order if i % 2 == 0 else reversed(order):
                peaks[name].append(process_cpu_ms(command, env)[1])
    return {name: sorted(values)[len(values) // 2] for name, values in peaks.items()}


def process_cpu_ms(command, env):
    """User + system CPU of one whole process (wait4), in milliseconds, and its peak memory in MB."""
    run = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(run.pid, 0)
    return (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024


def start_up(build, runs=20):
    """The game's start to stage 1's first frame against bench_start_floor: process CPU, run in turns."""
    floor = build / "bench" / "bench_start_floor"
    if not floor.exists():
        return None
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    print("== start-up against the bare SDL start", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        game = [str(build / "tarnel"), "--headless", "--stage", "1", "--frames", "34", "--data-dir", tmp]
        times = {"game": [], "floor": []}
        for i in range(runs):
            # Each side first every other turn, so the machine's load falls on both alike.
            order = [("game", game), ("floor", [str(floor)])]
            for name, command in order if i % 2 == 0 else reversed(order):
                times[name].append(process_cpu_ms(command, env)[0])
    median = {name: sorted(values)[len(values) // 2] for name, values in times.items()}
    return median["game"], median["floor"]


def scene_load(build, rounds=15):
    """bench_scene_load's two lines: the 5,000-object load against a tree parse and against simdjson + Box2D."""
    binary = build / "bench" / "bench_scene_load"
    if not binary.exists():
        return None
    print("== the 5,000-object scene against its floors", flush=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    out = subprocess.run([str(binary), str(rounds)], env=env, capture_output=True, text=True).stdout
    whole = re.search(r"= ([\d.]+) ms; tree parse .* = ([\d.]+) ms; ratio ([\d.]+)", out)
    one = re.search(r"load ([\d.]+) ms; simdjson parse, walk and Box2D build ([\d.]+) ms; ratio ([\d.]+)", out)
    return whole and one and (whole.groups(), one.groups())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--filter", default="")
    parser.add_argument("--no-write", action="store_true")
    args = parser.parse_args()
    build = Path(args.build)

    results = {}
    for name in dict.fromkeys(row[0] for row in ROWS):
        results[name] = run_benchmark(build, name, args.filter)

    lines = ["| benchmark | measures | today | goal |", "|---|---|---|---|"]
    for name, pattern, what, kind, goal in ROWS:
        runs = results.get(name)
        if kind == "solver":
            continue
        value = figure(runs, pattern, kind) if runs else "not run"
        lines.append(f"| bench_{name} | {what} | {value} | {goal} |")
    started = start_up(build)
    if started:
        game, floor = started
        lines.append(f"| bench_start_floor | start to stage 1's first frame: tarnel / bare SDL start (process CPU, "
                     f"median of 20 in turns; {game:.1f} ms / {floor:.1f} ms) | {game / floor:.2f} | <= 2.5 |")
    loads = scene_load(build)
    if loads:
        (load, tree, ratio), (inside, floor, ratio_inside) = loads
        lines.append(f"| bench_scene_load | 5,000 objects with physics read and built / nlohmann tree parse of the file, "
                     f"whole processes (process CPU from wait4 less an empty load / a bare read, median of 15 in turns; "
                     f"{load} ms / {tree} ms) | {ratio} | <= 0.75 |")
        lines.append(f"| bench_scene_load | the same load / simdjson parse, walk and Box2D build, one process "
                     f"(process CPU, median of 15 in turns; {inside} ms / {floor} ms) | {ratio_inside} | <= 2 |")
    memory = window_memory(build)
    if memory:
        lines.append(f"| bench_window_floor | peak memory of a window run of stage 5 (720x1280, 240 frames, OpenGL on "
                     f"Xvfb) / a bare SDL OpenGL window presenting as many (max RSS from wait4, median of 5 in turns; "
                     f"{memory['game']:.1f} MB / {memory['floor']:.1f} MB) | {memory['game'] / memory['floor']:.2f} | "
                     f"<= 1.2 |")
    replays = stage_replays(build)
    lines += ["", "Stage replays (tarnel --frame-times, every frame drawn; frames of the stage, activation included):",
              "", "| stage | worst frame CPU | p95 CPU | worst wall | p95 wall | worst fade frame CPU | peak memory | goal |",
              "|---|---|---|---|---|---|---|---|"]
    for stage, s in replays:
        if not s:
            lines.append(f"| {stage} | failed | | | | | | |")
            continue
        lines.append(f"| {stage} | {s['cpu'][0]:.2f} ms (frame {s['worstFrame']}) | {s['cpu'][1]:.2f} ms | "
                     f"{s['wall'][0]:.2f} ms | {s['wall'][1]:.2f} ms | {s['fadeCpu'][0]:.2f} ms | "
                     f"{s['peakMb']:.1f} MB | worst < 4 ms, memory <= 60 MB |")
    floor, why = window_floor(build)
    lines += ["", f"Window frames on the OpenGL renderer (bench_draw_floor, {WINDOW[0]}x{WINDOW[1]} window on an Xvfb "
              f"screen of {fitting_screen(*WINDOW)[:-3]}; steady frames of the stage, main-thread CPU; "
              f"{WINDOW_ROUNDS} rounds of game and floor in turns, pooled):", ""]
    if floor is None:
        lines.append(f"Not measured: {why}.")
    else:
        lines += ["| stage | game frame mean | floor frame mean | ratio | ratio by round | game p95 | floor p95 | "
                  "game present | floor present | goal |", "|---|---|---|---|---|---|---|---|---|---|"]
        ratios = []
        for stage, f in floor:
            if not f:
                lines.append(f"| {stage} | failed | | | | | | | | |")
                continue
            ratios.append(float(f["ratio"]))
            lines.append(f"| {stage} | {float(f['game_mean_us']) / 1000:.2f} ms | {float(f['floor_mean_us']) / 1000:.2f} ms | "
                         f"{float(f['ratio']):.2f} | {float(f['ratio_min']):.2f}-{float(f['ratio_max']):.2f} | "
                         f"{float(f['game_p95_us']) / 1000:.2f} ms | {float(f['floor_p95_us']) / 1000:.2f} ms | "
                         f"{float(f['game_present_us']) / 1000:.2f} ms | {float(f['floor_present_us']) / 1000:.2f} ms | "
                         f"ratio <= 1.2 |")
        if ratios:
            ratios.sort()
            lines.append(f"| all | | | median {ratios[len(ratios) // 2]:.2f} ({ratios[0]:.2f}-{ratios[-1]:.2f}) | | | | | | "
                         f"<= 1.2 |")
    if results.get("solver_effort"):
        lines += ["", "Solver effort (bench_solver_effort): worst link stretch and load wander over 1 s "
                  "after settling, 5-unit rope:", ""] + solver_table(results["solver_effort"])
    table = "\n".join(lines)
    print(table)
    if args.no_write:
        return 0
    readme = ROOT / "bench" / "README.md"
    text = readme.read_text() if readme.exists() else f"# Benchmarks\n\n{BEGIN}\n{END}\n"
    if BEGIN not in text or END not in text:
        text += f"\n{BEGIN}\n{END}\n"
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    readme.write_text(f"{head}{BEGIN}\n{table}\n{END}{tail}")
    print(f"wrote {readme.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
