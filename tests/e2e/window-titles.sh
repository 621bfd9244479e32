#!/usr/bin/env bash
# The caption each window of Pelimo gives the window system, read from the X server as a window
# manager reads it (_NET_WM_NAME and WM_NAME): the main window, the editor, its about box, the
# font dialog and the error box each show exactly their own caption, with nothing appended.
# Driven by keystrokes (xdotool) on a private Xvfb display.
#
#   window-titles.sh PELIMO QUESTIONS.txt ARTIFACTS
#
# ARTIFACTS gets a screenshot (XWD) and the log when the test fails. Exit status 77 (skipped)
# when Xvfb, xdotool or xprop is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

need Xvfb xvfb
need xdotool xdotool
need xprop x11-utils

pelimo=$(realpath -- "$1")
questions=$(realpath -- "$2")
artifacts=$(realpath -m -- "$3")

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-titles.XXXXXX")
xvfb_pid=
pelimo_pid=
watched=
root=

clean_up_on_exit

rm -rf "$artifacts"
mkdir -p "$artifacts"

# title_is WINDOW CAPTION: both names the window system holds are exactly CAPTION.
title_is() {
    local net wm
    # xprop writes what it reads in the caller's locale (escaped in POSIX); read it in UTF-8.
    net=$(LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME 2> /dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    wm=$(LC_ALL=C.UTF-8 xprop -notype -id "$1" WM_NAME 2> /dev/null | sed -n 's/^WM_NAME = "\(.*\)"$/\1/p')
    [ "$net" = "$2" ] || fail "window $1 is called \"$net\" (_NET_WM_NAME), not \"$2\""
    # WM_NAME may be sent in the compound-text encoding, which xprop shows escaped; a plain
    # caption has to come through as it is.
    if LC_ALL=C grep -q '^[ -~]*$' <<< "$2"; then
        [ "$wm" = "$2" ] || fail "window $1 is called \"$wm\" (WM_NAME), not \"$2\""
    fi
    echo "ok: \"$2\""
}

start_xvfb 1024x768x24 -noreset -fbdir "$work"
open_display "Xvfb to take connections" xvfb_ready

start_pelimo
title_is "$main" "Pelimo Ver.1.65"

# The editor ("ﾌｧｲﾙを作る" has the focus at start) and its about box.
focus "$main"
key space
wait_for 10 "the editor" one_more_window "$main"
editor=$new_window
title_is "$editor" "Tav - NewFile"
focus "$editor"
key alt+h a
wait_for 10 "the about box" one_more_window "$main" "$editor"
title_is "$new_window" "バージョン情報"
focus "$new_window"
# Esc leaves it open; Enter presses its OK.
key Escape
sleep 0.5
windows_are "$main" "$editor" "$new_window" || fail "Esc closed the about box"
key Return
wait_for 5 "the about box to close" windows_are "$main" "$editor"
focus "$editor"
key alt+f x
wait_for 5 "the editor to close" windows_are "$main"

# A question file, so that "問題文修正" and "ﾌﾟﾚﾋﾞｭｰ" can be used.
focus "$main"
key Tab space
wait_for 10 "the open dialog" one_more_window "$main"
dialog=$new_window
wait_for 5 "the keyboard focus in the open dialog" focused_is "$dialog"
xdotool type --delay 20 "$work/questions.txt"
wait_for 10 "the name field's completion list" one_more_window "$main" "$dialog"
key Return
wait_for 5 "the open dialog to close" windows_are "$main"

# The font dialog, from the settings page, where the focus lands on "問題文修正".
focus "$main"
key ctrl+Tab space
wait_for 10 "the font dialog" one_more_window "$main"
title_is "$new_window" "問題文の編集"
focus "$new_window"
key Escape
wait_for 5 "the font dialog to close" windows_are "$main"

# The error box: a print number that is not a number, then "ﾌﾟﾚﾋﾞｭｰ".
focus "$main"
key ctrl+Tab
# Into the print number field ("ﾌﾟﾘﾝﾄ番号") by the mouse; "印刷" is still disabled, so Tab
# goes on to "ﾌﾟﾚﾋﾞｭｰ".
xdotool mousemove --window "$main" 537 207 click 1
key ctrl+a x Tab space
wait_for 10 "the error box" one_more_window "$main"
title_is "$new_window" "Pelimo"
focus "$new_window"
key Return
wait_for 5 "the error box to close" windows_are "$main"

focus "$main"
key alt+c
# Its ending is what is waited for here, so it must not count as pelimo ending early.
watched=
wait_for 10 "pelimo to end" bash -c "! kill -0 $pelimo_pid 2> /dev/null"
pelimo_pid=
echo "PASSED: every window shows its own caption"
