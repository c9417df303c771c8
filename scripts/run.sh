#!/usr/bin/env bash
# Tries the terminal by hand: installs what is missing, builds, starts the loopback broker with
# its sample data on 127.0.0.1 and then the terminal with its login form filled in for it
# (server, port and the sample user "demo"; the broker takes any password). The broker ends
# with the terminal.   usage: scripts/run.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
. "$root/scripts/loopback-broker.sh"
bash "$root/scripts/bootstrap.sh"
bash "$root/scripts/build.sh" "$build"
app="$build/src/app/trading-terminal"

log="$(mktemp)"
trap 'stop_broker; rm -f "$log"' EXIT
start_broker "$build" "$log"
echo "loopback broker: trading server 127.0.0.1:$broker_port; log in as demo with any password"
"$app" --server 127.0.0.1 --port "$broker_port" --user demo --news-host "$broker_news"
