#!/usr/bin/env bash
# Installs the Debian packages fapiao needs (and those named as arguments), only the missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev libqt6sql6-sqlite libgl-dev
  qt6-charts-dev libqt6opengl6-dev # the charts' CMake files need the OpenGL ones, not pulled in
  libfreexl-dev libsodium-dev libxlsxwriter-dev
  fonts-arphic-uming fonts-dejavu-core sqlite3 poppler-utils qt6-translations-l10n
  adwaita-icon-theme
  zlib1g-dev
  postgresql-15 postgresql-contrib libqt6sql6-psql
  libsqlite3-dev dpkg-dev
  libicu-dev
  libpq-dev
  "$@" # what a script needs besides, e.g. the fuzzing compiler
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
