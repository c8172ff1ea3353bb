#!/usr/bin/env bash
# The score server as the installed systemd unit runs it: cmake --install (component scores)
# into a temporary prefix, `systemd-analyze verify` on the unit, then the installed program
# started with the unit's own command line, environment and working directory (the state
# directory mapped to a temporary folder, the port moved as an operator's drop-in would). A
# check and a submission are served, SIGTERM ends it with status 0, and the score is in the
# SQLite file of the state directory.
set -euo pipefail
build=$(cd "${1:?usage: scores_service.sh <build dir>}" && pwd)
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill -KILL "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/server.log" ] && cat "$work/server.log" >&2; exit 1; }

[ -x "$build/scores_load" ] || { echo "no scores_load in $build (benchmarks not built): skipped"; exit 77; }
cmake --install "$build" --prefix "$work/prefix" --component scores >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
unit="$work/prefix/lib/systemd/system/tarnwick-scores.service"
[ -f "$unit" ] || fail "no unit installed"
[ -x "$work/prefix/bin/tarnwick-scores" ] || fail "no program installed"
grep -qx "ExecStart=$work/prefix/bin/tarnwick-scores .*" "$unit" || fail "the unit does not run the installed program"
for line in DynamicUser=yes StateDirectory=tarnwick-scores ProtectSystem=strict; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done

if command -v systemd-analyze >/dev/null; then
  # Unknown or misspelt keys are only warned about: any word from it counts as a failure.
  systemd-analyze verify "$unit" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "systemd-analyze verify"; }
  [ ! -s "$work/verify.log" ] || { cat "$work/verify.log"; fail "systemd-analyze verify has complaints"; }
  echo "systemd-analyze verify: clean"
else
  echo "systemd-analyze is not installed: the unit is not verified"
fi

# What systemd would run: the unit's environment (PORT moved to a free one), its ExecStart with
# ${VAR} as one word and $VAR split into words, in its working directory.
state="$work/state/tarnwick-scores"
mkdir -p "$state"
workdir=$(sed -n 's/^WorkingDirectory=//p' "$unit")
[ "$workdir" = "%S/tarnwick-scores" ] || fail "unexpected working directory $workdir"
eval "export $(sed -n 's/^Environment=//p' "$unit")"
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ARGS="${ARGS:-} --bind 127.0.0.1"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
eval "set -- $exec_start"
(cd "$state" && exec env -i PATH=/usr/bin:/bin PORT="$PORT" ARGS="$ARGS" "$@" 2>"$work/server.log") &
server=$!
for _ in $(seq 100); do grep -q "listening on" "$work/server.log" 2>/dev/null && break; sleep 0.1; done
grep -q "listening on 127.0.0.1:$PORT with SQLite scores.db" "$work/server.log" || fail "not listening"

# The game's two requests, through the game's own client (scores_load sends the build's key,
# which is the server's default).
"$build/scores_load" "http://127.0.0.1:$PORT" latency 3 >"$work/load.log" || { cat "$work/load.log"; fail "requests"; }

kill -TERM "$server"
status=0
wait "$server" || status=$?
server=""
[ "$status" = 0 ] || fail "exit status $status on SIGTERM"
grep -q "stopping on SIGTERM" "$work/server.log" || fail "no stop logged"
rows=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from scores").fetchone()[0])' \
  "$state/scores.db")
[ "$rows" = 3 ] || fail "$rows scores stored, not 3"
echo "PASS: installed unit's command served 3 submissions into $state/scores.db and ended with 0"
