#!/bin/sh
# Not yet run by CTest: the clicks do not land reliably yet (see the notes of
# the battle scene work). The level 1 click path once in a real window: an X server without a screen,
# the clicks as real X pointer events from xdotool, and the game checking what
# it shows from an input script of checks only.
#   xvfb_level1.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-xvfb-XXXXXX")"
xserver=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
/usr/bin/python3 "$source/tests/battlescene/placeholder_art.py" "$source/Resources" "$work/resources"

# A free display number, told by the server itself.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# The first frame leaves a picture, so the clicks count from it as the checks do.
cat >"$work/checks.txt" <<SCRIPT
at 0 screenshot $work/ready.png
at 6.25 expect currency 0 180
expect visible mainlayer/objects/hill
at 9.25 expect currency 0 70
at 13.75 expect currency 0 178
at 16.75 expect visible interface/menu/timenorm
at 20 screenshot battlescene_level1_window.png
at 20.5 quit
SCRIPT
SDL_AUDIODRIVER=dummy "$velmarch" --window 1366x768 --resources "$work/resources" --save-dir "$work/save" \
    --level 1 --input-script "$work/checks.txt" &
game=$!
for _ in $(seq 600); do [ -s "$work/ready.png" ] && break; sleep 0.05; done
window="$(xdotool search --sync --onlyvisible --name Velmarch | head -n 1)"
# Window pixels count y downwards from the top; the game's design points upwards.
click() {
    xdotool mousemove --window "$window" "$1" "$((768 - $2))" click 1
    sleep 1.5
}
sleep 2.5
click 380 310   # the place on the hill
click 318 366   # archers
click 318 366   # confirm: built
click 380 310   # the tower's menu
click 380 390   # upgrade
click 380 310
click 380 230   # sell ...
click 380 230   # ... confirmed
click 50 200    # the first wave's icon
click 1306 60   # fast
wait "$game"
status=$?
game=""
exit "$status"
