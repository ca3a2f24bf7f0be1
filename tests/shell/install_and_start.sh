#!/bin/sh
# Installs the built game into a temporary prefix and starts the installed
# program headless from another folder, with a fresh save folder: it must find
# its content beside itself and draw its first screen.
set -eu
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/velmarch share/velmarch/Resources/ini/mapscene/layer.xml \
         share/applications/org.velmarch.Velmarch.desktop share/metainfo/org.velmarch.Velmarch.metainfo.xml \
         share/icons/hicolor/48x48/apps/velmarch.png; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$work/prefix/bin/velmarch" --headless --frames 30 --save-dir "$work/save" --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || { echo "the installed game drew nothing"; exit 1; }
echo "installed game started"
