#!/usr/bin/env bash
# Starts the loopback broker and the terminal pointed at it on a virtual X display, saves the
# login window, logs in as the sample user and saves the main window, as PNGs under
# build/screenshots/ (not part of CI).  usage: scripts/screenshot.sh [build-dir] [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
wait_s="${2:-3}"
app="$build/src/app/trading-terminal"
broker="$build/tools/loopback-broker/loopback-broker"
out="$build/screenshots"
for program in "$app" "$broker"; do
  [ -x "$program" ] || { echo "build the project first: $program not found"; exit 1; }
done
mkdir -p "$out"

# Settings of this run live in a throw-away home, so the user's own are never touched.
home="$(mktemp -d)"
"$broker" --tcp-port 0 >"$home/broker.log" 2>&1 &
broker_pid=$!
trap 'kill "$broker_pid" 2>/dev/null || true; wait "$broker_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 100); do
  grep -q '^trading server' "$home/broker.log" && break
  sleep 0.1
done
port="$(sed -n 's/^trading server 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$home/broker.log")"
[ -n "$port" ] || { cat "$home/broker.log"; echo "the loopback broker did not start"; exit 1; }

xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  bash -c '
    app="$0"; port="$1"; wait_s="$2"; out="$3"
    "$app" --server 127.0.0.1 --port "$port" --user demo & pid=$!
    sleep "$wait_s"
    import -window root "$out/login.png"
    # Log in as a user would: the password, then Return.
    window="$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool type --delay 20 "demo"
    xdotool key Return
    sleep "$wait_s"
    import -window root "$out/main.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' "$app" "$port" "$wait_s" "$out"
echo "saved: $(ls "$out"/*.png | tr "\n" " ")"
