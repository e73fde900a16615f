#!/usr/bin/env bash
# Prints the sample invoice in each of the four delivered layouts and its sales list (xsqd, with
# 45 lines), and turns every page into a PNG in DIR (DIR/p108.pdf, DIR/p108-1.png, ...), so
# they can be looked at.
# Uses a fresh data folder, so layouts adjusted by hand are not involved. Needs build/fapiao
# (scripts/build.sh) and pdftoppm (poppler-utils).
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "用法: $0 输出文件夹" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for layout in p108 pa4108 p84 pa484 xsqd; do
  "$root/build/fapiao" --data-dir "$data" print --layout "$layout" --sample --pdf "$out/$layout.pdf"
  pdftoppm -r "${RESOLUTION:-110}" -png "$out/$layout.pdf" "$out/$layout"
done
ls "$out"/*.png
