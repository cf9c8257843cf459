#!/usr/bin/env python3
"""clang-tidy over the sources of a compile database, skipping the files
whose preprocessed text is unchanged since they last passed.

    tools/tidy.py --build build-tidy --jobs 4 --files '/(src|tests|bench)/'

A file's key is the hash of its preprocessed text (its headers included),
the clang-tidy version and .clang-tidy; a file that passes leaves its key
in <build>/tidy-passed/. Preprocessing costs a fraction of the checks, so a
second run after a small change checks only the files it reaches. Exits 1
on any finding, with clang-tidy's own report of it.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def preprocess_command(entry):
    """The entry's compile command, printing the preprocessed text instead."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg == "-c":
            continue
        out.append(arg)
    return out + ["-E", "-P", "-o", "-"]


def key_of(entry, salt):
    result = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True)
    if result.returncode != 0:
        return None  # clang-tidy will say why
    digest = hashlib.sha256(salt)
    digest.update(entry["file"].encode())
    digest.update(result.stdout)
    return digest.hexdigest()


def check(entry, build, salt, passed_dir):
    key = key_of(entry, salt)
    if key and os.path.exists(os.path.join(passed_dir, key)):
        return entry["file"], True, ""
    result = subprocess.run(["clang-tidy", "--quiet", "-p", build, entry["file"]], capture_output=True, text=True)
    # clang-tidy prints a count of warnings it suppressed on stderr even when clean.
    report = result.stdout.strip()
    ok = result.returncode == 0 and not report
    if ok and key:
        open(os.path.join(passed_dir, key), "w").close()
    return entry["file"], ok, report + ("\n" + result.stderr.strip() if not ok else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--files", default="/(src|tests|bench)/", help="regular expression over the file paths")
    options = parser.parse_args()

    build = os.path.abspath(options.build)
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if re.search(options.files, e["file"])]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        salt = version + f.read()
    passed_dir = os.path.join(build, "tidy-passed")
    os.makedirs(passed_dir, exist_ok=True)

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for path, ok, report in pool.map(lambda e: check(e, build, salt, passed_dir), entries):
            if not ok:
                failed.append(path)
                print(report, flush=True)
    print(f"tidy: {len(entries) - len(failed)} of {len(entries)} files clean" +
          (f"; findings in {len(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
