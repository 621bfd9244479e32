#!/usr/bin/env bash
# under-x.sh PROGRAM [ARGS...]: runs a window test program on a real X server of its own
# (Xvfb on a display it picks itself, the xcb platform, no window manager), so that what the
# offscreen platform cannot show (focus, window captions, popups) is tried as a desktop has it.
# Exit status 77 (skipped) when Xvfb is missing; otherwise the program's own.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
need Xvfb xvfb

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-x.XXXXXXXX") || exit 1
xvfb_pid=
clean_up_on_exit

# -displayfd: Xvfb takes the first free display number itself, so tests run side by side
# never share one; it writes the number once it takes connections.
start_xvfb 1280x1024x24 -noreset
wait_for 20 "Xvfb to take connections" xvfb_ready

unset WAYLAND_DISPLAY
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$@"
