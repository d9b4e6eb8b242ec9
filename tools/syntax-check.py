#!/usr/bin/env python3
"""Runs every C and C++ compile of a CMake compile database with -fsyntax-only instead of
writing an object, side by side, and fails on the first compiler error it reports (all of them
are printed). --extra DIR adds that folder's .cpp files, compiled with the flags of a test
program of the database (the fuzzers' sources, which the database lacks)."""

import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Flags that name an output or a dependency file: dropped, with their value where they take one.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def syntax_only(args, source):
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        if arg in DROPPED:
            continue
        out.append(arg)
    # The source is the last argument CMake writes; keep it where it stands.
    if source not in out:
        out.append(source)
    return out + ["-fsyntax-only"]


def with_source(args, old, new):
    return [new if arg == old else arg for arg in args]


def run(job):
    directory, args, label = job
    done = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return label, done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("database")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--extra", action="append", default=[])
    options = parser.parse_args()

    with open(options.database, encoding="utf-8") as f:
        entries = json.load(f)
    jobs = []
    template = None
    for entry in entries:
        source = entry["file"]
        if not source.endswith((".c", ".cc", ".cpp", ".cxx")):
            continue
        args = syntax_only(arguments(entry), source)
        jobs.append((entry["directory"], args, os.path.relpath(source)))
        # A test program's compile: it sees the game's headers and the tests' support folder.
        if template is None and "/tests/" in source and "-DVY_TEST_DATA_DIR" in " ".join(args):
            template = (entry["directory"], args, source)
    for folder in options.extra:
        if template is None:
            print("syntax check: no test program's compile to lend its flags to " + folder)
            return 1
        directory, args, source = template
        for name in sorted(os.listdir(folder)):
            if name.endswith(".cpp"):
                path = os.path.join(folder, name)
                extra = with_source(args, source, path) + ["-DVY_RESOURCES_DIR=\"\"", "-I" + folder]
                jobs.append((directory, extra, os.path.relpath(path)))
    if not jobs:
        print("syntax check: the compile database holds no sources")
        return 1

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for label, code, output in pool.map(run, jobs):
            if code != 0:
                failed.append(label)
                sys.stdout.write(output)
    compiler = os.path.basename(jobs[0][1][0])
    if failed:
        print(f"syntax check with {compiler}: {len(failed)} of {len(jobs)} compiles failed:")
        for label in failed:
            print("  " + label)
        return 1
    print(f"syntax check with {compiler}: {len(jobs)} compiles, no error")
    return 0


if __name__ == "__main__":
    sys.exit(main())
