#!/usr/bin/env bash
# Runs a test program of the sanitizer build, and runs it again (at most twice more) when
# LeakSanitizer's own tracer crashed while stopping the program at exit ("Tracer caught
# signal 11"): a fault of the sanitizer runtime that shows only under load, with the test
# already passed. Any other failure, leak reports included, stands as it is.
set -uo pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "$@" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  if [[ $rc -eq 0 ]] || ! grep -q "Tracer caught signal" "$out" ||
    ! grep -q "LeakSanitizer has encountered a fatal error" "$out" ||
    grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"; then
    exit "$rc"
  fi
  [[ $attempt -lt 3 ]] && echo "rerun: LeakSanitizer's tracer crashed at exit" && sleep 2
done
exit "$rc"
