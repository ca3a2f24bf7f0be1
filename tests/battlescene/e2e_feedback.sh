#!/bin/sh
# The battle's answers to a new player's clicks, headless: a first start from
# the title unlocks the campaign (developer key F1 on the map), then level 4
# is played from feedback.script over the same save. The screenshot stays in
# the working folder as the run's artefact.
#   e2e_feedback.sh VELMARCH SOURCE_DIR
set -e
velmarch="$1"
source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-feedback-XXXXXX")"
trap 'rm -rf "$work"' EXIT
run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmarch" --headless --window 1366x768 \
        --resources "$source/Resources" --save-dir "$work/save" "$@"
}
run --input-script "$source/tests/battlescene/feedback_unlock.script"
run --level 4 --input-script "$source/tests/battlescene/feedback.script"
