#!/usr/bin/env bash
# Kills a process writing invoices and layouts N times (default 1000) at random moments and
# checks after every kill that the database is sound and nothing reported committed is lost.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec build/tests/crash/crash_driver --kills "${1:-1000}"
