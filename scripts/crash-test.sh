#!/usr/bin/env bash
# Kills a process writing invoices and layouts N times (default 1000) at random moments and
# checks after every kill that the database is sound and nothing reported committed is lost:
# on a kolu.mdb, then with the data on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
kills="${1:-1000}"
build/tests/crash/crash_driver --kills "$kills"
cluster="$(mktemp -d)/pg"
trap 'scripts/pg-cluster.sh stop "$cluster"' EXIT
FAPIAO_TEST_PG="$(scripts/pg-cluster.sh start "$cluster")" \
  build/tests/crash/crash_driver --server --kills "$kills"
