#!/usr/bin/env bash
# Prints the sample invoice in each of the four delivered layouts (the A4 ones with their form
# frame), its sales list (xsqd, with 30 lines) and the overlay p108 over a scanned-form stand-in
# (a 240 x 140 mm grid with a line every 10 mm, as background), and turns every page
# into a PNG in DIR (DIR/p108.pdf, DIR/p108-1.png, ...), so they can be looked at.
# Uses a fresh data folder, so layouts adjusted by hand are not involved. Needs build/fapiao
# (scripts/build.sh), pdftoppm (poppler-utils) and convert (imagemagick).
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
fapiao=("$root/build/fapiao" --data-dir "$data")

# The grid at 300 dpi: 2835 x 1654 pixels are 240 x 140 mm.
grid="$data/grid.png"
draw=()
for mm in $(seq 0 10 240); do
  x=$(awk "BEGIN { printf \"%.1f\", $mm * 300 / 25.4 }")
  draw+=(-draw "line $x,0 $x,1654")
done
for mm in $(seq 0 10 140); do
  y=$(awk "BEGIN { printf \"%.1f\", $mm * 300 / 25.4 }")
  draw+=(-draw "line 0,$y 2835,$y")
done
convert -size 2835x1654 xc:white -stroke '#4080ff' -strokewidth 3 "${draw[@]}" "$grid"

for layout in p108 pa4108 p84 pa484; do
  "${fapiao[@]}" print --layout "$layout" --sample --pdf "$out/$layout.pdf"
done
"${fapiao[@]}" print --layout xsqd --sample --lines "${LIST_LINES:-30}" --pdf "$out/xsqd.pdf"
"${fapiao[@]}" print --layout p108 --sample --background "$grid" --pdf "$out/p108-grid.pdf"
for pdf in p108 pa4108 p84 pa484 xsqd p108-grid; do
  pdftoppm -r "${RESOLUTION:-110}" -png "$out/$pdf.pdf" "$out/$pdf"
done
ls "$out"/*.png
