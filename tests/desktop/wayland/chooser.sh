#!/bin/sh
# The screen-cast portal's chooser in the tests: counts its runs in the session's folder and picks the headless
# output, or, while the file "chooser-cancels" is there, picks nothing (as a user who closes the dialog).
folder="${XDG_RUNTIME_DIR}/.."
echo run >> "$folder/chooser-runs"
if [ -e "$folder/chooser-cancels" ]; then exit 1; fi
echo HEADLESS-1
