# Sourced by the scripts that try the terminal by hand: the loopback broker of a build, with
# its sample data, on 127.0.0.1.

# start_broker BUILD LOG: starts the broker, its output in LOG, and waits up to ten seconds for
# its trading server; sets broker_pid, broker_port and broker_news (its news host), or shows the
# log and exits.
start_broker() {
  "$1/tools/loopback-broker/loopback-broker" --tcp-port 0 >"$2" 2>&1 &
  broker_pid=$!
  for _ in $(seq 100); do
    grep -q '^trading server' "$2" && break
    sleep 0.1
  done
  broker_port="$(sed -n 's/^trading server 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$2")"
  broker_news="$(sed -n 's/^news feed *\(127\.0\.0\.1:[0-9]*\)$/\1/p' "$2")"
  [ -n "$broker_port" ] || { cat "$2"; echo "the loopback broker did not start"; exit 1; }
}

# stop_broker: ends the broker that start_broker started, if it did.
stop_broker() {
  [ -n "${broker_pid:-}" ] || return 0
  kill "$broker_pid" 2>/dev/null || true
  wait "$broker_pid" 2>/dev/null || true
}
