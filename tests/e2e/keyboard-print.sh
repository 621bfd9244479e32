#!/usr/bin/env bash
# Pelimo as a user drives it, under a real X server: the program on a private Xvfb display,
# keystrokes through XTEST in the window's tab order. It opens a question file by typing its
# path into the open dialog, previews, prints twice to the test queue, and ends by Alt+C.
# Checked: the two jobs are sheets No.1 and No.2 of the file's twelve questions, and once the
# dialog has closed nothing but the main window is left on screen.
#
#   keyboard-print.sh PELIMO QUESTIONS.txt ARTIFACTS
#
# ARTIFACTS gets a screenshot (XWD) and the logs when the test fails, and a screenshot of
# every step when PELIMO_E2E_SHOTS=1. Exit status 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

need Xvfb xvfb
need xdotool xdotool
command -v pdftotext > /dev/null || { echo "FAILED: pdftotext not found: install the Debian package poppler-utils" >&2; exit 1; }

pelimo=$(realpath -- "$1")
questions=$(realpath -- "$2")
artifacts=$(realpath -m -- "$3")

# Where the suite's CUPS scheduler listens and where its queue leaves the jobs.
find_scheduler() {
    : "${CUPS_SERVER:?CUPS_SERVER is not set: run this through ctest, which starts the scheduler}"
    jobs=${PELIMO_CUPS_JOBS:?PELIMO_CUPS_JOBS is not set: run this through ctest}
    export CUPS_SERVER
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-e2e.XXXXXX")
xvfb_pid=
pelimo_pid=
watched=
root=
step=0
# A failure lists the windows with their geometry and keeps the logs beside the screenshot.
window_geometry=1
keep_logs=1

clean_up_on_exit

rm -rf "$artifacts"
mkdir -p "$artifacts"

step_shot() {
    step=$((step + 1))
    [ "${PELIMO_E2E_SHOTS:-}" != 1 ] || shot "$(printf '%02d' $step)-$1"
}

job_ids() {
    find "$jobs" -maxdepth 1 -name '*.pdf' -printf '%f\n' 2> /dev/null | sed 's/\.pdf$//' | sort
}

# True once the queue has handed over more than $1 jobs since the test began; the next is
# left in $job.
new_job() {
    job=$(comm -13 <(printf '%s\n' "$jobs_before") <(job_ids) | sort -n | sed -n "$(($1 + 1))p")
    [ -n "$job" ]
}

find_scheduler
jobs_before=$(job_ids)

# A display of its own: Xvfb picks a free number and writes it down once it takes connections;
# -fbdir keeps its screen in $work for the screenshots.
start_xvfb 1024x768x24 -noreset -fbdir "$work"
open_display "Xvfb to take connections" xvfb_ready

start_pelimo
step_shot started
focus "$main"

# The first control of the tab order has the focus: "ﾌｧｲﾙを作る"; Tab goes on to "ﾌｧｲﾙを開く".
key Tab space
wait_for 10 "the open dialog" one_more_window "$main"
dialog=$new_window
# Qt hands the keyboard to the dialog itself, into its name field.
wait_for 5 "the keyboard focus in the open dialog" focused_is "$dialog"
step_shot dialog
xdotool type --delay 20 "$work/questions.txt"
# Enter is pressed while the name field's completion list is open, as a user who types on does.
wait_for 10 "the name field's completion list" one_more_window "$main" "$dialog"
step_shot typed
key Return
wait_for 5 "the open dialog and its completion list to go, leaving the main window alone" \
    windows_are "$main"
step_shot opened

# Back in the main window on "ﾌｧｲﾙを開く": the radio button "あり" and the print number
# come next, then "ﾌﾟﾚﾋﾞｭｰ" ("印刷" before it is still disabled). The preview enables "印刷".
focus "$main"
key Tab Tab Tab space
key shift+Tab space
wait_for 20 "the first print job" new_job 0
first=$job
step_shot printed
# The window counts the number up once the scheduler has taken the first job, which can come
# after the job reaches the queue's folder: a second 印刷 pressed in between is refused with
# "現在印刷中です". That box is answered and the key pressed again, a few times at most.
second_job_or_box() { new_job 1 || one_more_window "$main"; }
for attempt in 1 2 3 4 5; do
    key space
    wait_for 20 "the second print job" second_job_or_box
    new_job 1 && break
    step_shot busy
    focus "$new_window"
    key Return
    wait_for 5 "the box to go" windows_are "$main"
    focus "$main"
    sleep 0.5
done
new_job 1 || fail "no second print job: the window was still busy after $attempt tries"
second=$job
! new_job 2 || fail "more than two print jobs: $first, $second, $job"

check_sheet() {
    local id=$1 label=$2 other=$3 text
    text=$(LC_ALL=C.UTF-8 pdftotext "$jobs/$id.pdf" -) || fail "pdftotext cannot read job $id"
    grep -qxF "$label" <<< "$text" || fail "job $id is not sheet $label: $(head -c 300 <<< "$text")"
    ! grep -qxF "$other" <<< "$text" || fail "job $id is also labelled $other"
    # Twelve questions: columns ① to ⑫, and no ⑬.
    grep -qF '⑫' <<< "$text" || fail "job $id has no twelfth question"
    ! grep -qF '⑬' <<< "$text" || fail "job $id has more than twelve questions"
}
check_sheet "$first" No.1 No.2
check_sheet "$second" No.2 No.1

windows_are "$main" || fail "other windows are on screen beside the main window"

# "終了(&C)" ends the program.
key alt+c
watched=
pelimo_ended() {
    ! kill -0 "$pelimo_pid" 2> /dev/null
}
wait_for 10 "pelimo to end" pelimo_ended
status=0
wait "$pelimo_pid" || status=$?
pelimo_pid=
[ $status -eq 0 ] || fail "pelimo ended with status $status"

echo "PASSED: jobs $first (No.1) and $second (No.2); only the main window stayed on screen"
