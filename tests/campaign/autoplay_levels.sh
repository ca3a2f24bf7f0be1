#!/bin/sh
# The automatic player plays levels 0 to 2 through the real scenes, headless,
# from a fresh save: one victory line per level, then it stops on the map.
#   autoplay_levels.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-autoplay-XXXXXX")"
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
    --resources "$source/Resources" --save-dir "$work/save" \
    --autoplay --levels 0-2 --verbose >"$work/out.txt" 2>"$work/log.txt" || {
    echo "velmarch --autoplay failed with status $?"; cat "$work/out.txt"; tail -20 "$work/log.txt"; exit 1; }
cat "$work/out.txt"
for level in 0 1 2; do
    grep -q "^level $level: victory, lives [0-9]*, stars [1-3], simulated [0-9.]* s, wall [0-9.]* s$" "$work/out.txt" || {
        echo "no victory line for level $level"; exit 1; }
done
test "$(grep -c '^level ' "$work/out.txt")" = 3
grep -q "^autoplay: 3 levels played in " "$work/out.txt"
grep -q "the campaign is played, stopping on the map" "$work/log.txt"
