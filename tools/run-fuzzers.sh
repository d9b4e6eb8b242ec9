#!/usr/bin/env bash
# Runs every fuzz_* program in DIR for SECONDS each, starting from its corpus in fuzz/corpus/<name>,
# VY_JOBS of them at a time (default: the number of cores). The programs log every refused input to
# standard output, so that is closed (-close_fd_mask=1); crash and sanitizer reports go to standard
# error. The seed is fixed (VY_FUZZ_SEED) so that a run can be repeated; an input that takes over
# 20 s counts as a hang. The build stops at the first sanitizer report (-fno-sanitize-recover=all);
# a report that got through anyway still fails the run. Inputs may grow to VY_FUZZ_MAX_LEN bytes
# (default 64 KiB) or to the largest seed, whichever is more: libFuzzer's own guess stays near the
# seeds, too short for the nesting and the counts that hostile files use. Each fuzzer's runs and
# runs per second are printed as libFuzzer reported them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; seconds="${2:-20}"
jobs="${VY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}"
report='runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer|SUMMARY: [A-Za-z]*Sanitizer'
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

# One fuzzer; leaves NAME.ok, or NAME.failed with the end of its log.
run_one() {
  local fuzzer="$1" name work status=0
  name="$(basename "$fuzzer")"; name="${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  local largest max_len
  largest="$(find "$work" -type f -printf '%s\n' | sort -n | tail -n 1)"
  max_len="${VY_FUZZ_MAX_LEN:-65536}"
  [ -n "$largest" ] && [ "$largest" -gt "$max_len" ] && max_len="$largest"
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=0 \
     -max_len="$max_len" -close_fd_mask=1 -seed="${VY_FUZZ_SEED:-1}" "$work" >"$work.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || grep -Eq "$report" "$work.log"; then
    { grep -En -m 5 "$report" "$work.log" || true; tail -n 60 "$work.log"; echo "fuzz $name: FAILED (exit $status)"; } \
      >"$results/$name.failed"
  else
    # "#N DONE cov: ... exec/s: R ..." is libFuzzer's last status line.
    { echo "fuzz $name: max_len $max_len; $(grep -E '^#[0-9]+' "$work.log" | tail -n 1)"; } >"$results/$name.ok"
  fi
  rm -rf "$work" "$work.log"
}

shopt -s nullglob
ran=0
for fuzzer in "$root/$dir"/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz $(basename "$fuzzer" | sed 's/^fuzz_//'): ${seconds}s"
  run_one "$fuzzer" &
  ran=$((ran + 1))
done
wait
cat "$results"/*.ok 2>/dev/null || true
failed=("$results"/*.failed)
if [ ${#failed[@]} -gt 0 ]; then
  cat "${failed[@]}"; exit 1
fi
echo "fuzzers run: $ran"
[ "$ran" -gt 0 ] || { echo "no fuzz_* programs in $dir"; exit 1; }
oks=("$results"/*.ok)
[ ${#oks[@]} -eq "$ran" ] || { echo "fuzzers finished: ${#oks[@]} of $ran"; exit 1; }
