#!/bin/sh
# Installs the built game into a temporary prefix and starts the installed
# program headless from another folder, with a fresh save folder: it must find
# its content beside itself and draw its first screen.
set -eu
build="$1"
bin="${2:-games}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in "$bin/velmarch" "$bin/velmarch-check" "$bin/velmarch-sim" "$bin/velmarch-pack" share/velmarch/Resources/ini/mapscene/layer.xml \
         share/applications/org.velmarch.Velmarch.desktop share/metainfo/org.velmarch.Velmarch.metainfo.xml \
         share/icons/hicolor/48x48/apps/velmarch.png; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$work/prefix/$bin/velmarch" --headless --frames 30 --save-dir "$work/save" --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || { echo "the installed game drew nothing"; exit 1; }
# A moved prefix still finds its content beside the program.
mv "$work/prefix" "$work/moved"
rm -f "$work/shot.png"
"$work/moved/$bin/velmarch" --headless --frames 30 --save-dir "$work/save" --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || { echo "the moved installed game drew nothing"; exit 1; }
# Without its installed content it must say so, not quietly use the source
# tree it was built from (which a player does not have).
built_for=$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
if [ ! -d "${built_for:-/usr/local}/share/velmarch/Resources" ]; then
    mv "$work/moved/share/velmarch/Resources" "$work/moved/share/velmarch/gone"
    if "$work/moved/$bin/velmarch" --headless --frames 5 --save-dir "$work/save" 2>"$work/err"; then
        echo "the installed game started without its content"; exit 1
    fi
    grep -q "cannot find the game's Resources folder" "$work/err" || { echo "no clear message:"; cat "$work/err"; exit 1; }
fi
echo "installed game started"
