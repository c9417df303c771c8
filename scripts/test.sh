#!/usr/bin/env bash
# The project's test command: installs what is missing, builds, and runs every test.
#   1. one build of everything (core, application, tools, tests, benchmarks) with
#      AddressSanitizer and UndefinedBehaviorSanitizer, optimised with line tables, and without
#      precompiled headers, as the README's and the developers' builds compile: a file that misses
#      an include fails here. (Precompiled headers would save a sixth of a cold build but hide such
#      a file, and a pass checking every file without them costs more than they save and is one
#      the compiler cache cannot serve, where it serves most of this build on a second run.)
#   2. every test in it: unit, end-to-end over loopback and headless windows (the benchmarks
#      are built, not run);
#   3. the README's run path once, headless: the loopback broker and the terminal of the sanitizer
#      build started as scripts/run.sh starts them, until the main window shows live prices and
#      the account's figures (scripts/run.sh --check);
#   4. no function under src/ above cognitive complexity 30 (clang-tidy over the files of the
#      sanitizer build, side by side; scripts/complexity-check.sh);
#   5. a clang build of the fuzz targets and the core layers they reach, each target run
#      briefly over its seed corpus.
# Each stage prints its wall time, and a table of them closes the run.
# Set TT_SKIP_FUZZ=1 to leave out the fuzz stages while developing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The test programs carry their sanitizer settings (tests/common/SanitizerOptions.cpp).
export QT_QPA_PLATFORM=offscreen
jobs="${TT_JOBS:-$(nproc)}"
status=0
timings=()
run_start=$SECONDS
echo "== $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# stage <title> <command...>: runs one stage, prints its wall time and records a failure.
stage() {
  local title="$1"; shift
  local start=$SECONDS rc=0
  echo "== $title"
  "$@" || rc=$?
  local took=$((SECONDS - start))
  [ $rc -eq 0 ] || status=1
  timings+=("$(printf '%6d s  %s%s' "$took" "$title" "$([ $rc -eq 0 ] || echo "  (failed: $rc)")")")
  echo "== $title: ${took} s$([ $rc -eq 0 ] || echo ", failed ($rc)")"
  return 0
}

sanitizer_build() {
  bash scripts/build.sh "$root/build-asan" -DTT_SANITIZE=ON
}

# As many tests run at once as there are cores: the end-to-end and window tests that push floods
# through the sanitizers are busy, not waiting, and twice as many at once made the whole stage
# slower (408 s against 271 s on 8 cores) and starved those floods past their waits. A test that
# fails is run once more and passes only if that run passes; its first output stays in the log
# (ctest prints it on failure), so a test that needed the second run can be found there.
sanitizer_tests() {
  (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2)
}

# The README's run path on the sanitizer build, which the first stage has built (configuring it
# again from run.sh rebuilt it whole). An error the sanitizers find still ends the
# terminal and fails the stage; leaks are the tests' subject, checked there with the project's
# suppressions, which the terminal's own exit does not load.
run_check() {
  ASAN_OPTIONS=detect_leaks=0 TT_RUN_BUILT=1 bash scripts/run.sh --check "$root/build-asan"
}

fuzz_build() {
  CXX=clang++ CC=clang bash scripts/build.sh "$root/build-fuzz" \
    -DTT_FUZZ=ON -DTT_PCH=ON -DTT_BUILD_APP=OFF -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=OFF
}

# fuzz_one <target>: runs one fuzz target over a copy of its seed corpus; prints its log on a failure.
fuzz_one() {
  local f="$1" name corpus work rc=0
  name="$(basename "$f")"; corpus="fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  "$f" -max_total_time="${TT_FUZZ_SECONDS:-10}" -rss_limit_mb=2048 "$work" >"$work.log" 2>&1 || rc=$?
  if [ $rc -eq 0 ]; then echo "-- $name"; else echo "-- $name failed ($rc)"; tail -40 "$work.log"; fi
  rm -rf "$work" "$work.log"
  return $rc
}

# The targets run side by side, as many at a time as there are cores; each runs for its own
# fixed time, so this stage takes the same fuzzing per target on any machine.
fuzz_runs() {
  local rc=0 f running=0
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    if [ $running -ge "$jobs" ]; then wait -n || rc=1; running=$((running - 1)); fi
    fuzz_one "$f" &
    running=$((running + 1))
  done
  while [ $running -gt 0 ]; do wait -n || rc=1; running=$((running - 1)); done
  return $rc
}

stage "bootstrap" bash scripts/bootstrap.sh
stage "sanitizer build" sanitizer_build
if [ $status -eq 0 ]; then
  stage "tests under the sanitizers" sanitizer_tests
  stage "run check" run_check
  stage "complexity check" bash scripts/complexity-check.sh "$root/build-asan"
fi
if [ "${TT_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  stage "fuzz build" fuzz_build
  if [ -d build-fuzz/fuzz ]; then
    stage "fuzz runs" fuzz_runs
  fi
fi

echo "== stage times ($(nproc) cores, load average at the end $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${timings[@]}"
printf '%6d s  total\n' "$((SECONDS - run_start))"
exit $status
