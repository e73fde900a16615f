#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite: every store test runs on a
# kolu.mdb and again on a private PostgreSQL cluster started for this run and always stopped.
# --asan: the same suite built and run with AddressSanitizer and UBSan (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
if [ "${1:-}" = "--asan" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake --preset asan "${launcher[@]}" >/dev/null
  cmake --build --preset asan -j"$(nproc)"
  ctest_command=(ctest --preset asan -j"$(nproc)")
else
  scripts/build.sh
  ctest_command=(ctest --test-dir build --output-on-failure -j"$(nproc)")
fi
work=$(mktemp -d)
trap '"$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
FAPIAO_TEST_PG=$(scripts/pg-cluster.sh start "$work/pg")
export FAPIAO_TEST_PG
QT_QPA_PLATFORM=offscreen "${ctest_command[@]}"
