#!/bin/sh
# Plays level 1 headless from an input script with the game's own content; the
# screenshot stays in the working folder as the run's artefact.
#   e2e_level1.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-e2e-XXXXXX")"
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
    --resources "$source/Resources" --save-dir "$work/save" \
    --level 1 --input-script "$source/tests/battlescene/level1.script"
test -s battlescene_level1.png
