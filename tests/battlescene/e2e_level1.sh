#!/bin/sh
# Plays level 1 headless from its input script (through the shared runner) and
# keeps the screenshot in the working folder as the run's artefact.
#   e2e_level1.sh VELMARCH SOURCE_DIR
set -e
sh "$2/tests/battlescene/e2e_script.sh" "$1" "$2" 1 level1.script
test -s battlescene_level1.png
