#!/usr/bin/env bash
# Tries the terminal by hand: installs what is missing, builds, starts the loopback broker with
# its sample data on 127.0.0.1 and then the terminal with its login form filled in for it
# (server, port and the sample user "demo"; the broker takes any password). The broker ends
# with the terminal.   usage: scripts/run.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bash "$root/scripts/bootstrap.sh"
bash "$root/scripts/build.sh" "$build"
broker="$build/tools/loopback-broker/loopback-broker"
app="$build/src/app/trading-terminal"

log="$(mktemp)"
"$broker" --tcp-port 0 >"$log" 2>&1 &
broker_pid=$!
trap 'kill "$broker_pid" 2>/dev/null || true; wait "$broker_pid" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -q '^trading server' "$log" && break
  sleep 0.1
done
port="$(sed -n 's/^trading server 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")"
[ -n "$port" ] || { cat "$log"; echo "the loopback broker did not start"; exit 1; }
echo "loopback broker: trading server 127.0.0.1:$port; log in as demo with any password"
"$app" --server 127.0.0.1 --port "$port" --user demo
