#!/bin/sh
# The screen-cast portal's chooser in the tests: counts its runs in the file beside the session's other logs and picks
# the headless output.
echo run >> "${XDG_RUNTIME_DIR}/../chooser-runs"
echo HEADLESS-1
