#!/usr/bin/env bash
# Runs a window test program on a session bus of its own (dbus-run-session), where a test stands in
# for the desktop's services; the other window tests run with no session bus. The bus starts no
# service of the machine's on demand: only what the tests register answers on it.
#   usage: tests/gui/on-session-bus.sh <program> [arguments...]
set -euo pipefail
command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing: run scripts/bootstrap.sh" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The window tests' main takes no other session bus than this one.
export TT_TESTS_OWN_SESSION_BUS=1
status=0
dbus-run-session --config-file="$work/session.conf" -- "$@" || status=$?
exit "$status"
