#!/usr/bin/env bash
# Runs a window test under an Xvfb of its own. Cases start side by side, and
# xvfb-run -a alone has them all look for a free display from the same number,
# racing for it; each starts its search at a number of its own instead.
exec xvfb-run -a -n $((100 + $$ % 900)) -s "-screen 0 1280x720x24" "$@"
