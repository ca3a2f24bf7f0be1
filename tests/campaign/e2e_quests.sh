#!/bin/sh
# A new player wins level 0 by the mouse, collects the quest that completes
# on the map, and finds its crystals after a restart; headless, fresh save.
#   e2e_quests.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-quests-XXXXXX")"
trap 'rm -rf "$work"' EXIT
play() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
        --resources "$source/Resources" --save-dir "$work/save" --input-script "$1"
}
play "$source/tests/shell/campaign_first_run.script"
play "$source/tests/campaign/quests_collect.script"
play "$source/tests/campaign/quests_restart.script"
test -s quests_detail.png && test -s quests_collected.png
