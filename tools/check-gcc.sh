#!/usr/bin/env bash
# A syntax-only pass of every source with gcc, the system's compiler: the test command's trees
# are clang's, and the tree must build with either. It configures a tree of its own (DIR,
# default build-gcc) with the files batched and the common headers precompiled as the test trees
# have them, and hands each batch of its compile database to gcc with -fsyntax-only
# (tools/syntax-check.py): no objects, so no code generation; the fuzzers' sources, which only
# clang builds, go through with a test program's flags. The test and benchmark files compiled
# on their own go a dozen to a compile, each in a namespace of its own (a file that cannot is
# compiled alone). VY_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-build-gcc}"
jobs="${VY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
CC=gcc CXX=g++ VY_CONFIGURE_ONLY=1 bash "$root/tools/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DVY_UNITY=ON -DVY_PCH=ON -DVY_DEBUG_CODES=ON -DVY_BENCH=ON
# The precompiled headers first (the game's, the test programs' and the test libraries'): each
# check then loads one instead of parsing the same headers again, a fifth of its time. Without
# them (a tree of another generator) gcc reads the headers themselves.
if [ -f "$root/$dir/build.ninja" ]; then
  mapfile -t headers < <(ninja -C "$root/$dir" -t targets all | sed -n 's/^\([^:]*cmake_pch\.hxx\.gch\): .*/\1/p')
  [ "${#headers[@]}" -eq 0 ] || ninja -C "$root/$dir" -j "$jobs" "${headers[@]}" >/dev/null
fi
python3 "$root/tools/syntax-check.py" --jobs "$jobs" --extra "$root/fuzz" "$root/$dir/compile_commands.json"
