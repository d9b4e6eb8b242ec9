#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test, and checks that every source also
# compiles with gcc (tools/check-gcc.sh, a syntax-only pass). One clang tree (build-check)
# with AddressSanitizer and UndefinedBehaviorSanitizer, where any report stops the program,
# builds the unit tests, the libFuzzer targets and the benchmarks against one copy of the game
# libraries (optimised a little, with libFuzzer's edge counters): the unit tests run there, then
# each fuzzer for a short time. A small ThreadSanitizer tree (build-tsan) builds only the test
# programs that run threads (target thread_tests, label "threads": tests/CMakeLists.txt) and runs
# them; it batches the files in the reverse order, so that a file leaning on a neighbour's names
# fails one of the two orders. Both trees are built with Ninja, precompile the common headers,
# compile each target's files in batches, run each test program as one ctest test and link the
# test programs, benchmarks and fuzzers against one shared library of the game (CMakeLists.txt:
# VY_PCH, VY_UNITY, VY_TESTS_BY_PROGRAM, VY_SHARED_GAME); line tables only. The cloud-save tests
# talk to a table-storage emulator (Azurite) that this script starts on loopback and stops.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ccache reuses an object only when its compile names the same paths: the batches include their
# files and the precompiled headers record theirs by absolute path, and a clean clone lands in a
# new folder each time. So the trees are configured, built and run through one fixed link to
# this clone (VY_CI_LINK), and runs from different clones on one machine take turns on it.
link="${VY_CI_LINK:-${TMPDIR:-/tmp}/vimble-yorn-ci}"
[ ! -e "$link" ] || [ -L "$link" ] || { echo "$link is in the way of the link to this clone"; exit 1; }
exec 9>"$link.lock"
flock 9
ln -sfn "$root" "$link"
root="$link"
cd "$root"
bash tools/setup.sh
jobs="${VY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export VY_JOBS="$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Mesa's software rasteriser draws on the calling thread, and keeps no shader cache on disk: the
# test programs run side by side anyway, and each driver thread alive at exit (rasteriser or
# cache writer) is one more chance of the tracer crash that intercept_tls_get_addr=0 below ends.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
# Its JIT compiles each drawing state's code without LLVM's optimisation passes: a game started
# by a test draws a frame or two, and compiling that code was a sixth of its start. The pictures
# come out the same; the unit tests took a twentieth less CPU time.
export GALLIVM_PERF=nopt
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CC=clang CXX=clang++
# ccache reuses objects built with a precompiled header only when told the header may differ.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# On a miss ccache runs the preprocessor to hash the file, a third more than a small test
# file's compile; in depend mode it hashes the headers the compiler lists (-MD) instead.
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
trees=(-DVY_PCH=ON -DVY_UNITY=ON -DVY_TESTS_BY_PROGRAM=ON -DVY_DEBUG_CODES=ON -DVY_SHARED_GAME=ON)
SECONDS=0
phase() { echo "== $1 (at ${SECONDS}s)"; }

# The table-storage emulator of the cloud-save tests, on a free loopback port, for both
# trees' runs; stopped when this script ends, however it ends.
phase "table-storage emulator"
azurite="$root/.tools/azurite/node_modules/.bin/azurite-table"
azurite_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
azurite_log="$(mktemp)"
"$azurite" --disableTelemetry --tableHost 127.0.0.1 --tablePort "$azurite_port" --inMemoryPersistence \
  >"$azurite_log" 2>&1 &
azurite_pid=$!
stop_azurite() { kill "$azurite_pid" 2>/dev/null || true; wait "$azurite_pid" 2>/dev/null || true; rm -f "$azurite_log"; }
gcc_pid=""
gcc_log="$(mktemp)"
# The pass runs in a process group of its own (setsid), so that its compilers stop with it.
stop_gcc_check() {
  [ -z "$gcc_pid" ] || kill -TERM -- "-$gcc_pid" 2>/dev/null || true
  rm -f "$gcc_log"
}
trap 'stop_gcc_check; stop_azurite' EXIT
for _ in $(seq 300); do
  (exec 3<>"/dev/tcp/127.0.0.1/$azurite_port") 2>/dev/null && break
  kill -0 "$azurite_pid" 2>/dev/null || { cat "$azurite_log"; echo "the table-storage emulator did not start"; exit 1; }
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$azurite_port") 2>/dev/null || { echo "the table-storage emulator did not answer"; exit 1; }
export VY_AZURITE_TABLE_URL="http://127.0.0.1:$azurite_port" VY_AZURITE_COMMAND="$azurite"

phase "source format"
bash tools/check-format.sh
bash tools/check-xml-reader.sh

# The tree must also compile with gcc, the system's compiler: a syntax-only pass of every source
# (tools/check-gcc.sh) runs beside the rest at the lowest priority, and its verdict is read at the
# end. It still costs the run about its own CPU time: it fills every gap the builds and the tests
# leave, and on two cores the unit tests took a quarter longer beside it.
phase "syntax check with gcc, in the background"
# A session of its own is an autogroup of its own where the kernel groups by session, and the
# lowest priority must then be the group's, or the pass takes half the cores from the tests.
VY_JOBS="$jobs" setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 bash tools/check-gcc.sh' \
  >"$gcc_log" 2>&1 &
gcc_pid=$!

phase "build with AddressSanitizer and UndefinedBehaviorSanitizer: tests, fuzzers, benchmarks"
bash tools/build.sh build-check -DCMAKE_BUILD_TYPE=Check -DVY_FUZZ=ON "${trees[@]}" >/dev/null

phase "unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# The quarantine of freed memory is 32 MB instead of 256: most of this phase is game binaries
# starting and drawing their pictures, whose freed buffers then went to fresh pages one after
# another; a replay of the first combination took a third less time (page faults are dear on
# this kind of machine), and a use after free is still caught while the block is among the
# last 32 MB freed. LeakSanitizer's tracer crashed at exit ("Tracer caught signal 11") where a
# thread's block of the GL driver's thread-locals started 16 bytes past a page: the runtime
# (clang 14) then reads the two words in front of it as the block's extent, as glibc before 2.25
# laid it out, and scanned a range that is not there. Without that guess the blocks are still
# found through the heap (tests/linux/LeakCheckAtExitTest.cpp).
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=32:intercept_tls_get_addr=0" \
LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-check -j"$jobs" --output-on-failure --timeout 600

# A smoke run of each fuzzer from its corpus: with the fixed seed, 10 s against 20 s left the
# edges covered within about 1 % (four fuzzers measured) at half the phase's time. The phase
# takes about a minute whatever the cores: each fuzzer gets 7 s on eight cores and 1 s on two
# (each also spends about a second starting and reading its corpus).
phase "fuzzers"
fuzzers="$(find build-check/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable | wc -l)"
fuzz_seconds=$(( 60 * jobs / (fuzzers > 0 ? fuzzers : 1) ))
fuzz_seconds=$(( fuzz_seconds < 1 ? 1 : fuzz_seconds > 10 ? 10 : fuzz_seconds ))
bash tools/run-fuzzers.sh build-check/fuzz "${VY_FUZZ_SECONDS:-$fuzz_seconds}"

phase "test programs with threads under ThreadSanitizer"
VY_TARGETS=thread_tests bash tools/build.sh build-tsan -DCMAKE_BUILD_TYPE=Check -DVY_TSAN=ON -DVY_BENCH=OFF "${trees[@]}" \
  -DVY_UNITY_REVERSE=ON \
  >/dev/null
# The game's threads and the tests' servers do the same work in either window shape: a replay
# made in both shapes runs here in the landscape one only (the sanitizer tree ran both), which
# took a fifth of the phase on two cores.
TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp" \
  ctest --test-dir build-tsan -L threads -E '/(Portrait|768x1024)( |$)' -j"$jobs" --output-on-failure --timeout 600 \
  --no-tests=error
phase "syntax check with gcc"
# Only the pass is left, so it takes the priority of the rest back: at the lowest, other work on a
# busy machine held it back almost without end (a sixtieth of a core beside one busy loop). Without
# the right to lower a nice value only its session's group is lifted, which is most of it.
renice -n 0 -g "$gcc_pid" >/dev/null 2>&1 || true
{ echo 0 >"/proc/$gcc_pid/autogroup"; } 2>/dev/null || true
if ! wait "$gcc_pid"; then
  gcc_pid=""
  cat "$gcc_log"
  echo "the tree does not compile with gcc"
  exit 1
fi
gcc_pid=""
tail -n 1 "$gcc_log"
phase "done"
