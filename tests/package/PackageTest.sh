#!/usr/bin/env bash
# Makes the Debian package from the build tree, unpacks it into an empty root and runs the
# program from there as a user with an empty home: it must start and make its data in the
# user's folder, never beside the installed program.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/fapiao_*.deb)
dpkg-deb --field "$deb" Depends | tee "$work/depends"
grep -q 'libqt6core6' "$work/depends" || { echo "Depends lacks the Qt libraries"; exit 1; }
grep -q 'libqt6sql6-sqlite' "$work/depends" || { echo "Depends lacks the SQLite driver"; exit 1; }
grep -q 'libqt6charts6' "$work/depends" || { echo "Depends lacks Qt Charts"; exit 1; }

dpkg -x "$deb" "$work/root"
for f in usr/bin/fapiao usr/share/applications/fapiao.desktop usr/share/fapiao/help.html \
         usr/share/icons/hicolor/scalable/apps/fapiao.svg; do
  [ -e "$work/root/$f" ] || { echo "missing in package: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/fapiao.desktop"
fi

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
"$work/root/usr/bin/fapiao" --version | grep -q '^fapiao '
"$work/root/usr/bin/fapiao" init
data="$XDG_DATA_HOME/fapiao"
for f in kolu.mdb p108.fr3 pa4108.fr3 p84.fr3 pa484.fr3; do
  [ -s "$data/$f" ] || { echo "init did not make $data/$f"; exit 1; }
done
"$work/root/usr/bin/fapiao" check >/dev/null
[ -z "$(ls "$work/root/usr/bin" | grep -v '^fapiao$')" ] || { echo "data written beside the program"; exit 1; }
echo "package $(basename "$deb") installs and runs"
