#!/bin/sh
# The level 1 click path once in a real window: an X server without a screen,
# the clicks as real X pointer events (XTest, through xdotool), and the game
# checking what it shows from an input script of checks only.
#   xvfb_level1.sh VELMARCH SOURCE_DIR
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
#
# The clicks and the checks stay in step by handshakes, not by clocks: the
# game's script writes a marker picture at the start of every step, this
# script clicks only once it sees that marker, and the game checks the
# click's effect a fixed time after the marker. The click thus always lands
# between the marker and the check, however slowly either side runs.
set -e
velmarch="$1"
source="$2"
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }

work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-xvfb-XXXXXX")"
xserver=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number, told by the server itself; a screen larger than the
# window, so the whole window is on it wherever it opens.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# One step: a design point to click (y up) and the checks of its effect.
step=0
steps="$work/steps"
: >"$steps"
: >"$work/checks.txt"
t=2.0   # the opening camera move is over by then
add_step() {
    step=$((step + 1))
    echo "$step $1 $2" >>"$steps"
    echo "at $t screenshot $work/step$step.png" >>"$work/checks.txt"
    t=$(awk "BEGIN { print $t + 1.2 }")
    shift 2
    echo "at $t $1" >>"$work/checks.txt"
    shift
    for check in "$@"; do echo "$check" >>"$work/checks.txt"; done
    t=$(awk "BEGIN { print $t + 0.3 }")
}
add_step 380 310 "expect visible interface/menucreatetower"                          # the place on the hill
add_step 345 395 "expect visible interface/menucreatetower/content/menu/confirm"     # archers
add_step 345 395 "expect visible mainlayer/objects/hill" "expect currency 0 180"     # confirmed: built
add_step 380 310 "expect visible mainlayer/menutower/items/upgrade"                  # the tower's menu
add_step 380 390 "expect currency 0 70"                                              # upgraded
add_step 380 310 "expect visible mainlayer/menutower/items/sell"
add_step 380 230 "expect visible mainlayer/menutower/items/confirm" "expect currency 0 70"  # sell ...
add_step 380 230 "expect currency 0 178" "expect visible mainlayer/objects/hill"     # ... confirmed
add_step 50 200 "expect currency 0 178"                                              # the first wave's icon
add_step 1306 60 "expect visible interface/menu/timenorm"                            # fast
echo "at $t screenshot battlescene_level1_window.png" >>"$work/checks.txt"
echo "quit" >>"$work/checks.txt"

# Under the sanitizers the X and GL libraries keep a few records for the whole
# run whose stacks cannot always be told apart from the game's; the same click
# path runs headless under the leak checker (battlescene_level1_by_script), so
# here only the memory errors are checked.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$velmarch" --window 1366x768 --resources "$source/Resources" --save-dir "$work/save" \
    --level 1 --input-script "$work/checks.txt" &
game=$!

# Waits for a file the game writes; fails when the game has ended instead.
wait_for() {
    for _ in $(seq 1200); do
        [ -e "$1" ] && return 0
        kill -0 "$game" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

wait_for "$work/step1.png" || { wait "$game" || exit $?; exit 1; }
window="$(xdotool search --sync --onlyvisible --name '^Velmarch$' | head -n 1)"
# The window carries the desktop entry's id as its class, and the game's icon.
xdotool search --class '^org\.velmarch\.Velmarch$' | grep -qx "$window" || {
    echo "the window's class is not the desktop id org.velmarch.Velmarch"; exit 1; }
if command -v xprop >/dev/null 2>&1; then
    xprop -id "$window" _NET_WM_ICON | grep -q "Icon (128 x 128)" || { echo "the window has no icon"; exit 1; }
fi
# Design points to window pixels as the game maps them: the whole design area
# scaled uniformly into the window and centred; pixels count y downwards.
eval "$(xdotool getwindowgeometry --shell "$window")"
to_pixels() {
    awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 1366; if (h / 768 < s) s = h / 768
        printf "%d %d\n", (w - 1366 * s) / 2 + x * s, (h - 768 * s) / 2 + (768 - y) * s }'
}
while read -r n x y; do
    wait_for "$work/step$n.png" || break
    set -- $(to_pixels "$x" "$y")
    xdotool mousemove --window "$window" "$1" "$2" click 1
done <"$steps"

status=0
wait "$game" || status=$?
game=""
exit "$status"
