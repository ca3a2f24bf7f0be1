#!/bin/sh
# Plays a level headless from an input script with the game's own content, over
# a fresh save; screenshots stay in the working folder as the run's artefacts.
#   e2e_script.sh VELMARCH SOURCE_DIR LEVEL SCRIPT
set -e
velmarch="$1"
source="$2"
level="$3"
script="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-e2e-XXXXXX")"
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
    --resources "$source/Resources" --save-dir "$work/save" \
    --level "$level" --input-script "$source/tests/battlescene/$script"
