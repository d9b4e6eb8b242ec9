#!/usr/bin/env bash
# Runs a test program of the sanitizer build, and runs it again when LeakSanitizer's own
# tracer crashed while stopping the program at exit ("Tracer caught signal 11"): a fault of
# the sanitizer runtime (clang 14) that shows only under load, with the test already passed.
# The second run is the same; if the tracer crashes again, the last run keeps every check but
# the leak check, and says so. Any other failure, leak reports included, stands as it is.
set -uo pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
tracer_crashed() {
  grep -q "Tracer caught signal" "$out" && grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
    ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"
}
for attempt in 1 2 3; do
  if [[ $attempt -eq 3 ]]; then
    echo "rerun: LeakSanitizer's tracer crashed twice; this run checks everything but leaks"
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  elif [[ $attempt -eq 2 ]]; then
    echo "rerun: LeakSanitizer's tracer crashed at exit"
    sleep 2
  fi
  "$@" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  if [[ $rc -eq 0 ]] || ! tracer_crashed; then
    exit "$rc"
  fi
done
exit "$rc"
