#!/usr/bin/env bash
# Runs a window test program on an X display of its own (Xvfb) with a window manager (openbox),
# where a window shown again is placed by the window manager as on a trader's desktop; the other
# window tests run on the offscreen platform, which has no window manager.
#   usage: [TT_SCREEN=WxHxD] tests/gui/under-window-manager.sh <program> [arguments...]
#   (the screen is 1280x800x24 unless TT_SCREEN says otherwise)
set -euo pipefail
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/bootstrap.sh" >&2; exit 1; }
done
work="$(mktemp -d)"
xvfb=""
wm=""
cleanup() {
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# await <name> <pid> <log> <check...>: waits up to ten seconds for the check to pass while the
# process lives; fails with the process's log otherwise.
await() {
  local name="$1" pid="$2" log="$3"; shift 3
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.05
  done
  echo "$name did not start" >&2
  exit 1
}

# The server takes a free display number itself and writes it once it accepts clients, so runs
# side by side never share a display or race for one.
Xvfb -displayfd 3 -screen 0 "${TT_SCREEN:-1280x800x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
await Xvfb "$xvfb" "$work/xvfb.log" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"

# Openbox runs its startup command once it manages the screen.
HOME="$work" openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
wm=$!
await openbox "$wm" "$work/openbox.log" test -e "$work/wm-ready"
echo "display $DISPLAY with openbox"

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
