#!/bin/sh
# The game from its first screen, headless, from a fresh save folder: the
# title, the map, level 0's flag, normal mode and the battle won by clicks; then a second
# start with the same save folder opens the same map. The screenshots stay in
# the working folder as the run's artefacts.
#   e2e_campaign.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-campaign-XXXXXX")"
trap 'rm -rf "$work"' EXIT
play() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
        --resources "$source/Resources" --save-dir "$work/save" --input-script "$source/tests/shell/$1"
}
play campaign_first_run.script
test -s "$work/save/savedata.dat"
play campaign_second_run.script
test -s campaign_won.png && test -s campaign_map_again.png
