#!/usr/bin/env bash
# Tries the terminal by hand: installs what is missing, builds, starts the loopback broker with
# its sample data on 127.0.0.1 and then the terminal with its login form filled in for it
# (server, port and the sample user "demo"; the broker takes any password). The broker ends
# with the terminal.
#   usage: scripts/run.sh [--check] [build-dir]
#   --check  the same run headless (offscreen) and with settings of its own: the terminal logs in
#            as demo and the run passes once its main window shows live prices for the instruments
#            of its watchlist and the account's figures; it fails on anything else (the build
#            fails, the terminal crashes, no login, no moving prices within a minute).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
build="${1:-$root/build}"
. "$root/scripts/loopback-broker.sh"
# TT_RUN_BUILT=1: the build is done already (CI's run check on its sanitizer build).
# Only the two programs the run starts are built: the tests and benchmarks are scripts/test.sh's.
if [ "${TT_RUN_BUILT:-0}" != 1 ]; then
  bash "$root/scripts/bootstrap.sh"
  TT_BUILD_TARGETS="trading-terminal loopback-broker" bash "$root/scripts/build.sh" "$build"
fi
app="$build/src/app/trading-terminal"

log="$(mktemp)"
home="$(mktemp -d)"
trap 'stop_broker; rm -rf "$log" "$home"' EXIT
start_broker "$build" "$log"
echo "loopback broker: trading server 127.0.0.1:$broker_port; log in as demo with any password"
terminal=("$app" --server 127.0.0.1 --port "$broker_port" --user demo --news-host "$broker_news")
if [ $check -eq 0 ]; then
  "${terminal[@]}"
  exit
fi
# A trader's own settings are neither read nor touched, so the check sees what a first login
# sees. The terminal gives up after its minute; the time-out only guards against a hang.
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  timeout 150 "${terminal[@]}" --check 60
