#!/usr/bin/env bash
# under-x.sh PROGRAM [ARGS...]: runs a window test program on a real X server of its own
# (Xvfb on a free display, the xcb platform), so that what the offscreen platform cannot show
# (focus, window captions, popups) is tried as a desktop has it. Exit status 77 (skipped)
# when Xvfb is missing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
need Xvfb xvfb

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-x.XXXXXXXX") || exit 1
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb writes the number of the display it took once it is ready for clients.
start_xvfb 1280x1024x24
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    xvfb_running || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb gave no display within 10 s" >&2; exit 1; }

DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb "$@"
