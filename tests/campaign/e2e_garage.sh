#!/bin/sh
# Gear from the level end into the garage and onto a tower, then into the next
# battle, headless over a fresh save; a second start over the same save finds
# it all still there. Screenshots stay in the working folder.
#   e2e_garage.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-garage-XXXXXX")"
trap 'rm -rf "$work"' EXIT
for run in first second; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
        --resources "$source/Resources" --save-dir "$work/save" \
        --level 0 --input-script "$source/tests/campaign/garage_${run}_run.script"
done
