#!/usr/bin/env bash
# Configures and builds one build tree.  usage: scripts/build.sh [build-dir] [extra cmake args...]
# TT_BUILD_TARGETS="a b": builds only those targets (and what they need) instead of everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"; shift || true
jobs="${TT_JOBS:-$(nproc)}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TT_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for target in ${TT_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
