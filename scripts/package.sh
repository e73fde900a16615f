#!/usr/bin/env bash
# Builds the Debian package into build/ (fapiao_VERSION_ARCH.deb) and prints its name.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
cpack -G DEB >/dev/null
ls -1 "$PWD"/fapiao_*.deb
