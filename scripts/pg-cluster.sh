#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the tests, in a folder of its own, on a local port.
#   scripts/pg-cluster.sh start DIR     starts it and prints its address (postgresql://...); a
#                                       cluster DIR already holds starts again as it was
#   scripts/pg-cluster.sh restart DIR   restarts it on its port (clients' connections drop)
#   scripts/pg-cluster.sh stop DIR      stops it and removes DIR
# Run as root, the server runs as the unprivileged user "nobody" (PostgreSQL refuses root), so
# DIR's parent (a temporary folder) is opened for it to pass through.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
action=${1:?start or stop}
dir=${2:?folder}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$action" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chmod o+x "$(dirname "$dir")"
    chown nobody "$dir"
  fi
  ports=()
  if [ -f "$dir/port" ]; then
    ports=("$(cat "$dir/port")")
  else
    as_owner "$bin/initdb" -D "$dir/data" -U fapiao -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    for attempt in 1 2 3 4 5; do ports+=($((20000 + RANDOM % 20000))); done
  fi
  for port in "${ports[@]}"; do
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null; then
      echo "$port" >"$dir/port"
      echo "postgresql://fapiao@127.0.0.1:$port/postgres"
      exit 0
    fi
  done
  echo "PostgreSQL test cluster did not start; see $dir/server.log" >&2
  exit 1
  ;;
restart)
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 -m fast restart >/dev/null
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
