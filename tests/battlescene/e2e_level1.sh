#!/bin/sh
# Plays level 1 headless from an input script over stand-in pictures; the
# screenshot stays in the working folder as the run's artefact.
#   e2e_level1.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-e2e-XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$source/tests/battlescene/placeholder_art.py" "$source/Resources" "$work/resources"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
    --resources "$work/resources" --save-dir "$work/save" \
    --level 1 --input-script "$source/tests/battlescene/level1.script"
test -s battlescene_level1.png
