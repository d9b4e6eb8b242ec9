#!/usr/bin/env bash
# Runs every fuzz_* program in DIR for SECONDS each, starting from its corpus in fuzz/corpus/<name>.
# The programs log every refused input to standard output, so that is closed (-close_fd_mask=1);
# crash reports go to standard error. The seed is fixed (VY_FUZZ_SEED) so that a run can be repeated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; seconds="${2:-20}"
shopt -s nullglob
ran=0
for fuzzer in "$root/$dir"/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"; name="${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  echo "fuzz $name: ${seconds}s"
  if ! (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 -close_fd_mask=1 -seed=${VY_FUZZ_SEED:-1} \
        "$work" >"$work.log" 2>&1); then
    tail -n 60 "$work.log"; echo "fuzz $name: FAILED"; exit 1
  fi
  rm -rf "$work" "$work.log"
  ran=$((ran + 1))
done
echo "fuzzers run: $ran"
[ "$ran" -gt 0 ] || { echo "no fuzz_* programs in $dir"; exit 1; }
