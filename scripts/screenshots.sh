#!/usr/bin/env bash
# The two pictures of the main window in the README, taken from the program itself on a private
# X display (Xvfb, keystrokes through xdotool, pictures by ImageMagick's import):
# docs/main-window.png as it starts, and docs/main-window-preview.png after it has opened six
# questions, been given the print number 7 and previewed them.
#
#   scripts/screenshots.sh [PELIMO [FOLDER]]
#
# PELIMO defaults to build/bin/pelimo, FOLDER (where the pictures go) to docs/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xsession.sh"

here=$(cd "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
pelimo=$(realpath -- "${1:-$here/build/bin/pelimo}")
folder=$(realpath -m -- "${2:-$here/docs}")
for tool in Xvfb xdotool import iconv; do
    command -v "$tool" > /dev/null || { echo "$tool not found (Debian packages xvfb, xdotool, imagemagick, libc-bin)" >&2; exit 1; }
done
[ -x "$pelimo" ] || { echo "no program at $pelimo: build it first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-shots.XXXXXX")
xvfb_pid=
pelimo_pid=
trap cleanup EXIT

# A failure says where it comes from and shows the program's output, without a screenshot.
fail_prefix="screenshots: "
log_heading=
terse_waits=1

# Xvfb picks a free display and writes its number to the descriptor once it takes connections.
start_xvfb 1280x1024x24
open_display "Xvfb to start" display_known

# The window as it is drawn once the program has had a moment to finish painting.
shoot() {
    sleep 1
    import -window "$main" "$1"
}

# The questions of the preview picture, in the Shift_JIS of question files.
printf '%s\r\n' '「いと」を　引く。' '<つばめ>が　とぶ。' '「あか」い　（はな）。' \
    'ゆうやけ　「ぞら」' '「はやし」の　なか' '大きな　「き」' | iconv -f UTF-8 -t CP932 > "$work/questions.txt"

# Settings and runtime files of its own, and nothing stored: the window shows the defaults.
mkdir -m 700 "$work/config" "$work/runtime"
(
    cd "$work"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    exec "$pelimo"
) > "$work/pelimo.log" 2>&1 &
pelimo_pid=$!
# The pointer out of the way, so that no control is drawn as hovered.
xdotool mousemove 1279 1023

wait_for 20 "the main window" one_more_window
main=$new_window
focus "$main"
mkdir -p "$folder"
shoot "$folder/main-window.png"

# "ﾌｧｲﾙを開く" is second in the tab order; the open dialog takes the typed path.
key Tab space
wait_for 10 "the open dialog" one_more_window "$main"
dialog=$new_window
wait_for 5 "the keyboard in the open dialog" focused_is "$dialog"
xdotool type --delay 20 "$work/questions.txt"
sleep 0.5
key Return
wait_for 10 "the open dialog to close" windows_are "$main"

# On from "ﾌｧｲﾙを開く": the chosen radio button, the print number, then "ﾌﾟﾚﾋﾞｭｰ".
focus "$main"
key Tab Tab ctrl+a 7 Tab space
# The keyboard back to the screen, so that the button just pressed shows no focus frame.
xdotool windowfocus --sync "$root"
shoot "$folder/main-window-preview.png"
echo "screenshots: $folder/main-window.png and $folder/main-window-preview.png"
