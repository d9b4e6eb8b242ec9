#!/usr/bin/env python3
"""Writes linux/startup-functions.txt: the mangled names of the game's own functions that run
from start to the idle main menu (in both window shapes), found by running a built game under
callgrind. The optimised builds' link puts these functions side by side at the front of the
program's code, so that start-up pages in a few hundred kB of it rather than all of it.

Usage: tools/make_startup_order.py BUILD_DIR
BUILD_DIR: a gcc RelWithDebInfo tree configured with -DVY_STARTUP_ORDER=OFF (callgrind names no
function outside a ".text" section, so an ordered game would hide most of them).
Run it again after large changes to what start-up runs; a stale list only costs memory."""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "linux", "startup-functions.txt")
SIZES = ["1024x768", "768x1024"]
FRAMES = "120"  # as the memory measurement runs


def executed_functions(binary, size):
    """The mangled names callgrind saw run inside the game's own binary."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(
            ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no", "--compress-pos=no",
             "--callgrind-out-file=" + out, binary, "--headless", "--frames", FRAMES, "--seed", "1",
             "--size", size, "--documents", os.path.join(tmp, "docs"), "--cache", os.path.join(tmp, "cache")],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        names = set()
        own = False
        with open(out, encoding="utf-8", errors="replace") as dump:
            for line in dump:
                if line.startswith("ob="):
                    own = os.path.realpath(line[3:].strip()) == os.path.realpath(binary)
                elif line.startswith("fn=") and own:
                    # callgrind marks recursion levels with 'N
                    names.add(re.sub(r"'\d+$", "", line[3:].strip()))
        return names


def function_addresses(binary):
    """Name to address of every function the binary defines."""
    listing = subprocess.run(["nm", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    return {fields[2]: fields[0] for fields in (line.split(" ", 2) for line in listing.splitlines())
            if len(fields) == 3 and fields[1] in "tTwW"}


def with_aliases(names, addresses):
    """The game's own names among `names`, with every other name of the same code: callgrind
    reports one name of a constructor or destructor whose section carries another."""
    by_address = {}
    for name, address in addresses.items():
        by_address.setdefault(address, []).append(name)
    result = set()
    for name in names:
        if name in addresses:
            result.update(by_address[addresses[name]])
    return result


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.join(os.path.abspath(sys.argv[1]), "linux", "vimble_yorn")
    sections = subprocess.run(["readelf", "-SW", binary], capture_output=True, text=True, check=True).stdout
    if ".text.startup_order" in sections:
        sys.exit(f"{binary} is linked in start-up order; configure its tree with -DVY_STARTUP_ORDER=OFF")
    # Slowed down, the game's threads finish in other frames and some paths run only now and
    # then: a run adds to the list, and only names the program no longer defines leave it.
    names = set()
    if os.path.exists(OUT):
        with open(OUT, encoding="utf-8") as listed:
            names = set(listed.read().split())
    for size in SIZES:
        names |= executed_functions(binary, size)
    # The game's own functions only, and only names a linker script can take literally.
    names = with_aliases(names, function_addresses(binary))
    names = sorted(n for n in names if re.fullmatch(r"[A-Za-z0-9_.$]+", n))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(names) + "\n")
    print(f"{OUT}: {len(names)} functions")


if __name__ == "__main__":
    main()
