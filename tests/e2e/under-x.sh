#!/usr/bin/env bash
# under-x.sh PROGRAM [ARGS...]: runs a window test program on a real X server of its own
# (Xvfb on a free display, the xcb platform), so that what the offscreen platform cannot show
# (focus, window captions, popups) is tried as a desktop has it. Exit status 77 (skipped)
# when Xvfb is missing.
set -u
command -v Xvfb > /dev/null || { echo "SKIPPED: Xvfb not found: install the Debian package xvfb"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-x.XXXXXXXX") || exit 1
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null
    [ -z "$xvfb" ] || wait "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb writes the number of the display it took once it is ready for clients.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2> /dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb gave no display within 10 s" >&2; exit 1; }

DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb "$@"
