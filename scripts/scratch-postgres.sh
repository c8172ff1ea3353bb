# Sourced: a throwaway PostgreSQL cluster in a temporary folder on a free loopback port, for the
# score server's tests and benchmarks.
#   scratch_postgres_start   starts it and exports TARNWICK_TEST_POSTGRES (its URI)
#   scratch_postgres_stop    stops it and removes its folder (safe to call twice)
# PostgreSQL refuses to run as root: as root the cluster runs as the postgres user.

scratch_pg_bin=${SCRATCH_PG_BIN:-/usr/lib/postgresql/15/bin}
scratch_pg_dir=""

scratch_pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

scratch_postgres_start() {
  [ -x "$scratch_pg_bin/initdb" ] || { echo "no PostgreSQL in $scratch_pg_bin" >&2; return 1; }
  scratch_pg_dir=$(mktemp -d /tmp/tarnwick-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres: "$scratch_pg_dir"
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  scratch_pg_as "$scratch_pg_bin/initdb" -D "$scratch_pg_dir/data" -U postgres --auth=trust -E UTF8 \
    --no-sync >"$scratch_pg_dir/initdb.log" 2>&1 || { cat "$scratch_pg_dir/initdb.log" >&2; return 1; }
  # Nothing here needs to survive a crash: no fsync, a small server.
  scratch_pg_as "$scratch_pg_bin/pg_ctl" -D "$scratch_pg_dir/data" -w -t 30 -l "$scratch_pg_dir/server.log" \
    -o "-p $port -k $scratch_pg_dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$scratch_pg_dir/server.log" >&2; return 1; }
  export TARNWICK_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/postgres"
}

scratch_postgres_stop() {
  [ -n "$scratch_pg_dir" ] || return 0
  scratch_pg_as "$scratch_pg_bin/pg_ctl" -D "$scratch_pg_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$scratch_pg_dir"
  scratch_pg_dir=""
  unset TARNWICK_TEST_POSTGRES
}
