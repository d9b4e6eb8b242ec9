#!/usr/bin/env python3
"""Runs every C and C++ compile of a CMake compile database with -fsyntax-only instead of
writing an object, side by side, and fails on the first compiler error it reports (all of them
are printed). --extra DIR adds that folder's .cpp files, compiled with the flags of a test
program of the database (the fuzzers' sources, which the database lacks).

The files compiled on their own with the same flags (the test and benchmark programs' files
that are not batched, the --extra files) are checked together, a few to a compile: most of such
a compile is parsing the same GoogleTest and game headers, and a dozen files together cost
little more than two alone. Each file goes in a namespace of its own after every header the
files include, so that their own helpers of the same name do not clash. A file that fails
there (one leaning on the global namespace, as a friend of a game class does) is named by the
compiler: it is then compiled on its own, and its own compile gives the verdict; the others go
together again. An error no file of the group is named in sends them all to their own
compiles."""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Flags that name an output or a dependency file: dropped, with their value where they take one.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}
# Files of one flag set checked in one compile.
TOGETHER = 12
# Entry points every fuzzer defines: renamed per file, their C names would clash.
FUZZER_ENTRIES = ("LLVMFuzzerTestOneInput", "LLVMFuzzerInitialize")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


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


def together_text(files):
    """One translation unit of the files: every include of theirs first (a file's own folder
    made absolute), then each file in a namespace of its own."""
    includes = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                beside = os.path.join(os.path.dirname(path), name)
                if kind == '"' and os.path.exists(beside):
                    line = '#include "%s"' % os.path.normpath(beside)
                line = line.strip()
                if line not in includes:
                    includes.append(line)
    parts = ["\n".join(includes)]
    for n, path in enumerate(files):
        renames = "".join("#define %s %s_%d\n" % (entry, entry, n) for entry in FUZZER_ENTRIES)
        undo = "".join("#undef %s\n" % entry for entry in FUZZER_ENTRIES)
        parts.append('%snamespace syntax_unit_%d {\n#include "%s"\n}\n%s' % (renames, n, path, undo))
    return "\n".join(parts) + "\n"


def compile_alone(directory, args, label):
    done = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return [(label, done.returncode, done.stdout)]


def compile_together(directory, flags, files, labels, scratch):
    """Checks the files in one compile; a (label, code, output) for each file, with the output
    of the compile that gives its verdict."""
    results = []
    while files:
        if len(files) == 1:
            return results + compile_alone(directory, flags + [files[0]], labels[files[0]])
        with tempfile.NamedTemporaryFile("w", suffix=".cpp", dir=scratch, delete=False, encoding="utf-8") as unit:
            unit.write(together_text(files))
        try:
            done = subprocess.run(flags + [unit.name], cwd=directory, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        finally:
            os.unlink(unit.name)
        if done.returncode == 0:
            return results + [(labels[path], 0, "") for path in files]
        named = [path for path in files if path + ":" in done.stdout]
        alone = named if named else files
        for path in alone:
            results += compile_alone(directory, flags + [path], labels[path])
        files = [path for path in files if path not in alone]
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("database")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--extra", action="append", default=[])
    options = parser.parse_args()

    with open(options.database, encoding="utf-8") as f:
        entries = json.load(f)
    alone = []
    groups = {}  # (folder, flags without the source) -> the sources
    labels = {}
    template = None
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    programs = tuple(os.path.join(root, folder) + os.sep for folder in ("tests", "bench"))

    def add(directory, args, source, together):
        labels[source] = os.path.relpath(source)
        if together:
            flags = tuple(arg for arg in args if arg != source)
            group = groups.setdefault((directory, flags), [])
            if source not in group:
                group.append(source)
        else:
            alone.append((directory, args, labels[source]))

    for entry in entries:
        source = entry["file"]
        if not source.endswith((".c", ".cc", ".cpp", ".cxx")):
            continue
        args = syntax_only(arguments(entry), source)
        # The game's own files define members of its classes, which a namespace would move.
        add(entry["directory"], args, source, os.path.abspath(source).startswith(programs))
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
                path = os.path.abspath(os.path.join(folder, name))
                extra = with_source(args, source, path) + ["-DVY_RESOURCES_DIR=\"\"", "-I" + folder]
                add(directory, extra, path, True)
    if not alone and not groups:
        print("syntax check: the compile database holds no sources")
        return 1

    failed = []
    count = len(labels)
    compiler = os.path.basename(next(iter(groups))[1][0] if groups else alone[0][1][0])
    with tempfile.TemporaryDirectory(prefix="syntax-check-") as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        jobs = []
        for (directory, flags), files in groups.items():
            for start in range(0, len(files), TOGETHER):
                jobs.append(pool.submit(compile_together, directory, list(flags), files[start:start + TOGETHER],
                                        labels, scratch))
        jobs += [pool.submit(compile_alone, *job) for job in alone]
        for job in jobs:
            for label, code, output in job.result():
                if code != 0:
                    failed.append(label)
                    sys.stdout.write(output)
    if failed:
        print(f"syntax check with {compiler}: {len(failed)} of {count} sources failed:")
        for label in failed:
            print("  " + label)
        return 1
    print(f"syntax check with {compiler}: {count} sources, no error")
    return 0


if __name__ == "__main__":
    sys.exit(main())
