#!/usr/bin/env bash
# The score server under load on this machine, on SQLite and on a throwaway PostgreSQL: check +
# submission pairs per second from 8 clients (each run 5 s, the median of 3 runs), and the time
# one submission blocks the name entry on loopback (median of 50 fresh connections).
# Usage: bench/scores_throughput.sh <build-dir>
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cd "$(dirname "$0")/.."
source scripts/scratch-postgres.sh
work=$(mktemp -d)
server=""
stop_server() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; server=""; }
trap 'stop_server; scratch_postgres_stop; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

key=$(sed -n 's/^TARNWICK_SUBMISSION_KEY:STRING=//p' "$build/CMakeCache.txt")
run() {  # run <label> <database options...>
  local label=$1 port
  shift
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$build/tarnwick-scores" --port "$port" --bind 127.0.0.1 --key "${key:-T}" --rate 0 "$@" 2>"$work/$label.log" &
  server=$!
  for _ in $(seq 50); do grep -q "listening on" "$work/$label.log" && break; sleep 0.1; done
  local address="http://127.0.0.1:$port" results=()
  for _ in 1 2 3; do
    results+=("$("$build/scores_load" "$address" pairs 8 5 | awk '{print $2}')")
  done
  median=$(printf '%s\n' "${results[@]}" | sort -n | sed -n 2p)
  echo "$label: check + submission pairs/s, 8 clients: median $median (runs: ${results[*]})"
  echo "$label: $("$build/scores_load" "$address" latency 50)"
  stop_server
}

run sqlite --db "$work/scores.db"
scratch_postgres_start
run postgres --postgres "$TARNWICK_TEST_POSTGRES"
