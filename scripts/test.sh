#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# --asan: the same suite built and run with AddressSanitizer and UBSan (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ "${1:-}" = "--asan" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake --preset asan "${launcher[@]}" >/dev/null
  cmake --build --preset asan -j"$(nproc)"
  exec ctest --preset asan -j"$(nproc)"
fi
scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
