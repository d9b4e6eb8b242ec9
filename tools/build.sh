#!/usr/bin/env bash
# Configures and builds one flavour of the project: tools/build.sh DIR [cmake args...]
# VY_JOBS sets the parallel jobs (default: all cores); VY_TARGETS, a space-separated list,
# builds only those targets (default: all); VY_CONFIGURE_ONLY=1 stops after the configuration.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
jobs="${VY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Ninja where it is installed (tools/packages.txt lists it): on two cores make's own steps for
# some two hundred targets cost minutes. A tree keeps the generator it was made with.
generator="Unix Makefiles"
if [ -f "$root/$dir/CMakeCache.txt" ]; then
  generator="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$root/$dir/CMakeCache.txt")"
elif command -v ninja >/dev/null 2>&1; then
  generator=Ninja
fi
cmake -S "$root" -B "$root/$dir" -G "$generator" "$@" >"$root/$dir.configure.log" 2>&1 || {
  cat "$root/$dir.configure.log"; exit 1; }
[ "${VY_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
targets=()
for target in ${VY_TARGETS:-}; do targets+=(--target "$target"); done
# Built from inside the tree: the compilers and ccache then see the folder by the path it was
# reached by (the test command's fixed link), in the tree's top folder too.
cd "$root/$dir"
cmake --build . -j"$jobs" "${targets[@]}"
