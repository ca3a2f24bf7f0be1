#!/bin/sh
# Plays level 0 headless from an input script through its victory, with the
# game's own content; the victory picture stays in the working folder.
#   e2e_level0.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-e2e-XXXXXX")"
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
    --resources "$source/Resources" --save-dir "$work/save" \
    --level 0 --input-script "$source/tests/battlescene/level0.script"
test -s battlescene_level0_victory.png
