#!/usr/bin/env bash
# The project's test command: installs what is missing, builds, and runs every test.
#   1. the normal build: every test (unit, end-to-end over loopback, headless windows);
#   2. a sanitizer build (ASan + UBSan) running the core's unit tests;
#   3. a clang build of the fuzz targets, each run briefly over its seed corpus.
# Set TT_SKIP_SANITIZE=1 or TT_SKIP_FUZZ=1 to leave out a stage while developing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/bootstrap.sh
export QT_QPA_PLATFORM=offscreen
jobs="${TT_JOBS:-$(nproc)}"
status=0

echo "== build"
bash scripts/build.sh "$root/build"
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300) || status=1

if [ "${TT_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== sanitizer build (core unit tests)"
  bash scripts/build.sh "$root/build-asan" -DTT_SANITIZE=ON -DTT_BUILD_APP=OFF -DTT_BUILD_BENCH=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 300 -LE 'e2e|gui') || status=1
fi

if [ "${TT_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "== fuzz smoke run"
  CXX=clang++ CC=clang bash scripts/build.sh "$root/build-fuzz" -DTT_FUZZ=ON -DTT_BUILD_APP=OFF -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=OFF
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    name="$(basename "$f")"; corpus="fuzz/corpus/${name#fuzz_}"
    work="$(mktemp -d)"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    echo "-- $name"
    "$f" -max_total_time="${TT_FUZZ_SECONDS:-10}" -rss_limit_mb=2048 "$work" >"$work.log" 2>&1 \
      || { tail -40 "$work.log"; status=1; }
    rm -rf "$work" "$work.log"
  done
fi

exit $status
