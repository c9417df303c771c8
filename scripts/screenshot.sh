#!/usr/bin/env bash
# Starts the terminal on a virtual X display and saves what it shows as PNGs under
# build/screenshots/ (not part of CI).  usage: scripts/screenshot.sh [build-dir] [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
wait_s="${2:-3}"
app="$build/src/app/trading-terminal"
out="$build/screenshots"
[ -x "$app" ] || { echo "build the application first: $app not found"; exit 1; }
mkdir -p "$out"

# Settings of this run live in a throw-away home, so the user's own are never touched.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  bash -c '
    "$0" & pid=$!
    sleep "$1"
    import -window root "$2/login.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' "$app" "$wait_s" "$out"
echo "saved: $(ls "$out"/*.png | tr "\n" " ")"
