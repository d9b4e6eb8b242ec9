#!/usr/bin/env bash
# Runs every fuzz_* program in DIR for SECONDS each, starting from its corpus in fuzz/corpus/<name>.
# The programs log every refused input to standard output, so that is closed (-close_fd_mask=1);
# crash and sanitizer reports go to standard error. The seed is fixed (VY_FUZZ_SEED) so that a
# run can be repeated. The build stops at the first sanitizer report (-fno-sanitize-recover=all);
# a report that got through anyway still fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; seconds="${2:-20}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}"
report='runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer|SUMMARY: [A-Za-z]*Sanitizer'
shopt -s nullglob
ran=0
for fuzzer in "$root/$dir"/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"; name="${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  echo "fuzz $name: ${seconds}s"
  status=0
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 -close_fd_mask=1 \
     -seed="${VY_FUZZ_SEED:-1}" "$work" >"$work.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || grep -Eq "$report" "$work.log"; then
    grep -En -m 5 "$report" "$work.log" || true
    tail -n 60 "$work.log"; echo "fuzz $name: FAILED (exit $status)"; exit 1
  fi
  rm -rf "$work" "$work.log"
  ran=$((ran + 1))
done
echo "fuzzers run: $ran"
[ "$ran" -gt 0 ] || { echo "no fuzz_* programs in $dir"; exit 1; }
