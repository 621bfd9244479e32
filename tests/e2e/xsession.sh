# Driving pelimo on a private Xvfb display, shared by the X tests and scripts/screenshots.sh:
# sourced, never run. It sets no shell options of its own.
#
# The sourcing script keeps its scratch folder in $work and, once started, pelimo's process id
# in $pelimo_pid. These settings shape how a failure is told (all may be left unset):
#   artifacts        folder for the failure screenshot; with it, fail also lists the windows
#   fail_prefix      what a failure message starts with ("FAILED: ")
#   log_heading      line printed before pelimo's output on failure ("pelimo's output:");
#                    empty prints the output alone
#   window_geometry  1: the window list on failure also gives each window's geometry
#   keep_logs        1: fail copies the logs into $artifacts and says where they are
#   terse_waits      1: a timeout names no seconds, and focus waits for "the keyboard on window"
#   watched          a process id: waiting stops with a failure as soon as it has ended

root=${root-}
xvfb_pid=${xvfb_pid-}
new_window=

skip() {
    echo "SKIPPED: $*"
    exit 77
}

# need TOOL PACKAGE: skips unless TOOL is on the path.
need() {
    command -v "$1" > /dev/null || skip "$1 not found: install the Debian package $2"
}

stop_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2> /dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2> /dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

cleanup() {
    stop_process "${pelimo_pid:-}"
    stop_process "${xvfb_pid:-}"
    rm -rf "$work"
}

# Cleans up on exit, and ends on a hang-up, an interrupt or a termination, so that the
# cleanup runs then too.
clean_up_on_exit() {
    trap cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# start_xvfb SCREEN [OPTIONS...]: a display of its own. Xvfb picks a free number and writes it
# to $work/display once it takes connections; it logs to $work/xvfb.log.
start_xvfb() {
    local display_fd
    exec {display_fd}> "$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp "${@:2}" > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
}

xvfb_running() {
    kill -0 "$xvfb_pid" 2> /dev/null
}

display_known() {
    grep -q '^[0-9][0-9]*$' "$work/display"
}

xvfb_ready() {
    xvfb_running || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display_known
}

# open_display WHAT CHECK: waits (failing as WHAT) until CHECK holds, then talks to that display.
open_display() {
    wait_for 10 "$1" "$2"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    root=$(xdotool search --maxdepth 0 --name '')
}

# Xvfb keeps its screen as an XWD file in $work when started with -fbdir: a screenshot is a
# copy of it.
shot() {
    [ ! -f "$work/Xvfb_screen0" ] || cp "$work/Xvfb_screen0" "$artifacts/$1.xwd"
}

# The top-level windows on screen, one id a line; nothing but pelimo runs on this display.
visible_windows() {
    xdotool search --onlyvisible --maxdepth 1 --name '' 2> /dev/null | grep -vx "$root" | sort || true
}

describe_windows() {
    local w
    for w in $(visible_windows); do
        if [ "${window_geometry:-}" = 1 ]; then
            echo "  window $w \"$(xdotool getwindowname "$w" 2> /dev/null)\"" \
                "$(xdotool getwindowgeometry "$w" 2> /dev/null | tr -s '\n ' ' ')"
        else
            echo "  window $w \"$(xdotool getwindowname "$w" 2> /dev/null)\""
        fi
    done
}

fail() {
    echo "${fail_prefix-FAILED: }$*" >&2
    if [ -n "${artifacts:-}" ]; then
        if [ -n "$root" ]; then
            echo "windows on screen:" >&2
            describe_windows >&2
        fi
        shot failure
        [ "${keep_logs:-}" != 1 ] || cp "$work"/*.log "$artifacts/" 2> /dev/null || true
    fi
    if [ -s "$work/pelimo.log" ]; then
        local heading="pelimo's output:"
        [ -z "${log_heading+set}" ] || heading=$log_heading
        [ -z "$heading" ] || echo "$heading" >&2
        cat "$work/pelimo.log" >&2
    fi
    [ "${keep_logs:-}" != 1 ] || echo "screenshot and logs: $artifacts" >&2
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or fails naming WHAT.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds)) waited="waited ${seconds}s"
    [ "${terse_waits:-}" != 1 ] || waited=waited
    until "$@"; do
        [ -z "${watched:-}" ] || kill -0 "$watched" 2> /dev/null || fail "pelimo ended while waiting for $what"
        [ $SECONDS -lt $deadline ] || fail "$waited for $what"
        sleep 0.05
    done
}

# True once exactly the windows "$@" are on screen.
windows_are() {
    [ "$(visible_windows)" = "$(printf '%s\n' "$@" | sort)" ]
}

# True once there is exactly one window on screen besides "$@"; it is left in $new_window.
one_more_window() {
    local others
    others=$(comm -23 <(visible_windows) <(printf '%s\n' "$@" | sort))
    [ -n "$others" ] && [ "$(wc -l <<< "$others")" -eq 1 ] && new_window=$others
}

focused_is() {
    [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]
}

# There is no window manager to give a window the keyboard back: the caller does, as one would.
focus() {
    local what="the keyboard focus on window"
    [ "${terse_waits:-}" != 1 ] || what="the keyboard on window"
    xdotool windowfocus --sync "$1"
    wait_for 5 "$what $1" focused_is "$1"
}

key() {
    xdotool key --delay 50 "$@"
}

# Starts $pelimo on the display with settings, caches, runtime files and a copy of $questions in
# $work, where it starts; waits for its main window, left in $main.
start_pelimo() {
    mkdir -m 700 "$work/config" "$work/cache" "$work/runtime"
    cp "$questions" "$work/questions.txt"
    (
        cd "$work"
        unset WAYLAND_DISPLAY
        export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
            XDG_RUNTIME_DIR="$work/runtime"
        exec "$pelimo"
    ) > "$work/pelimo.log" 2>&1 &
    pelimo_pid=$!
    watched=$pelimo_pid

    wait_for 20 "the main window" one_more_window
    main=$new_window
}
