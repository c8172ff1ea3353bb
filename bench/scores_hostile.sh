#!/usr/bin/env bash
# The score server under hostile clients on this machine: 200 slow clients, 2,000 idle
# connections and 4 header floods, each from a loopback address of its own, for 20 s, while a
# polite client (the game's HTTP client) asks for server checks beside them. Prints the polite
# client's latency (median, p99), failures, and the server's peak resident memory.
# Usage: bench/scores_hostile.sh <build-dir> [slow idle flood seconds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
slow=${2:-200} idle=${3:-2000} flood=${4:-4} seconds=${5:-20}
work=$(mktemp -d)
server=""
stop_server() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; server=""; }
trap 'stop_server; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

ulimit -n "$(ulimit -Hn)"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# --rate 0: the polite client asks far more often than a player would.
"$build/tarnwick-scores" --port "$port" --bind 127.0.0.1 --rate 0 --db "$work/scores.db" 2>"$work/server.log" &
server=$!
for _ in $(seq 50); do grep -q "listening on" "$work/server.log" && break; sleep 0.1; done
echo "$slow slow, $idle idle, $flood flooding connections for $seconds s:"
"$build/scores_hostile" "$port" "$server" "$slow" "$idle" "$flood" "$seconds" 100 || status=$?
stop_server
echo "exit status of the hostile run: ${status:-0} (0: every polite check answered, memory under 100 MB)"
