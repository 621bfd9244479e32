#!/bin/sh
# A private CUPS scheduler for the tests, so that printing is tested against a real spooler
# without touching the machine's own printers.
#
#   cupsd-fixture.sh start RECORD [--no-queue]
#   cupsd-fixture.sh stop RECORD
#
# start makes a short private folder with mktemp -d (under $TMPDIR or /tmp), writes the
# scheduler's configuration there, runs cupsd on the socket FOLDER/cups.sock only (no network
# port) and, unless --no-queue is given, adds the raw queue "pelimo-test" as the default
# printer. Its backend keeps each job as FOLDER/jobs/<job-id>.pdf and <job-id>.title.
# The folder's absolute path is written as the one line of the file RECORD; clients reach the
# scheduler with CUPS_SERVER=FOLDER/cups.sock. stop ends the scheduler named in RECORD and
# removes its folder and RECORD.
#
# Run by root, cupsd runs its backend as lp; run by anyone else, it runs everything as that
# user, as CUPS's own test scheduler does.
#
# Exit status: 0 started (or stopped); 77 when this machine lacks what the scheduler needs
# (cupsd not on PATH, ...): a line "SKIPPED: <reason>" is printed and is also what RECORD
# holds, so that the tests depending on it skip with that reason; 1 on any other failure.
#
# Debian keeps cupsd, lpadmin and cupsaccept in /usr/sbin, on root's PATH but not on an
# ordinary user's, so for anyone but root that folder is searched after PATH (as the test
# launcher, with-scheduler.sh, does for the tests). Root's PATH is taken as it is.

set -u

fail() {
    echo "cupsd-fixture: $*" >&2
    exit 1
}

usage() {
    fail "usage: cupsd-fixture.sh start RECORD [--no-queue] | stop RECORD"
}

[ $# -ge 2 ] || usage
action=$1
record=$2
queue=yes
if [ $# -eq 3 ] && [ "$3" = "--no-queue" ]; then
    queue=no
elif [ $# -ne 2 ]; then
    usage
fi
case $record in
/*) ;;
*) fail "RECORD must be an absolute path: $record" ;;
esac

queue_name=pelimo-test
sysbin=/usr/lib/cups
if [ "$(id -u)" != 0 ]; then
    case ":$PATH:" in
    *:/usr/sbin:*) ;;
    *) PATH=$PATH:/usr/sbin ;;
    esac
fi

# The folder a record names, if it is one this fixture made (by its name and owner), so that
# nothing else is ever removed.
recorded_folder() {
    [ -f "$record" ] || return 1
    folder=$(head -n 1 "$record")
    case $folder in
    /*/pelimo-cups.????????) [ -d "$folder" ] && [ ! -L "$folder" ] && [ -O "$folder" ] ;;
    *) return 1 ;;
    esac
}

# Ends the scheduler of folder $1 and removes the folder.
stop_folder() {
    pid=$(cat "$1/cupsd.pid" 2>/dev/null)
    # Only the scheduler this fixture started: the pid must still be a cupsd run on our conf.
    if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q -- "-c $1/cupsd.conf"; then
        kill "$pid" 2>/dev/null
        n=0
        while kill -0 "$pid" 2>/dev/null; do
            n=$((n + 1))
            if [ $n -gt 50 ]; then
                kill -9 "$pid" 2>/dev/null
                break
            fi
            sleep 0.1
        done
    fi
    rm -rf "$1"
}

stop_recorded() {
    if recorded_folder; then
        stop_folder "$folder"
    fi
    rm -f "$record"
}

# Records why the scheduler cannot run on this machine; the tests needing it skip.
skip() {
    echo "SKIPPED: $*"
    printf 'SKIPPED: %s\n' "$*" > "$record" || fail "cannot write $record"
    exit 77
}

case $action in
stop)
    stop_recorded
    exit 0
    ;;
start)
    ;;
*)
    usage
    ;;
esac

# What is left of an earlier run that was cut short.
stop_recorded

# Missing programs make the printing tests skip; anything else that goes wrong below fails
# the fixture, so that no printing test passes or fails for the wrong reason.
# The tests drive the queue with the client's programs too.
for program in cupsd lpadmin lpstat cupsaccept cupsreject cupsenable cupsdisable; do
    command -v $program > /dev/null ||
        skip "$program not found on PATH ($PATH): it comes with the Debian packages cups-daemon and cups-client"
done
[ -x "$sysbin/daemon/cups-exec" ] || skip "$sysbin/daemon/cups-exec not found: it comes with the Debian package cups-daemon"
here=$(cd "$(dirname "$0")" && pwd) || fail "cannot find the folder of this script"
[ -d "$(dirname "$record")" ] || fail "the folder of $record does not exist"

if [ "$(id -u)" = 0 ]; then
    id lp > /dev/null 2>&1 || skip "the user lp does not exist; cupsd run by root runs its backends as lp"
    run_user=lp
    run_group=lp
    system_group=root
    # lp must reach the folder, so it goes where every user may pass.
    base=/tmp
else
    run_user=$(id -un) || fail "the current user has no name"
    run_group=$(id -gn) || fail "the current group has no name"
    system_group=$run_group
    base=${TMPDIR:-/tmp}
    # A Unix socket path is limited to 107 bytes; a long $TMPDIR leaves too little of it.
    [ -d "$base" ] && [ ${#base} -le 60 ] || base=/tmp
fi

dir=$(mktemp -d "$base/pelimo-cups.XXXXXXXX") || fail "cannot make a folder under $base"
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid
printf '%s\n' "$dir" > "$record" || { rm -rf "$dir"; fail "cannot write $record"; }

# From here on a failure ends what was started and clears the record.
abort() {
    stop_recorded
    fail "$@"
}

chmod 0755 "$dir" || abort "cannot set the permissions of $dir"
mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" \
    "$dir/log" "$dir/bin/backend" "$dir/jobs" || abort "cannot fill $dir"
# cupsd finds its helpers, filters and backends under ServerBin: the system's helpers and
# filters, but our backend alone, so no real device can ever be reached.
ln -s "$sysbin/daemon" "$dir/bin/daemon"
for sub in filter notifier monitor; do
    [ -d "$sysbin/$sub" ] && ln -s "$sysbin/$sub" "$dir/bin/$sub"
done
cp "$here/pelimo-capture" "$dir/bin/backend/pelimo-capture" || abort "cannot copy the capture backend"
chmod 0755 "$dir/bin/backend/pelimo-capture"
# Where /tmp is mounted noexec, no job would ever get through; say so now instead.
"$dir/bin/backend/pelimo-capture" > /dev/null 2>&1 ||
    abort "programs cannot run from $base (mounted noexec?); the scheduler's backend must; as an ordinary user, set TMPDIR to a folder where they can"
if [ "$run_user" = lp ]; then
    # cupsd run by root refuses backends that are not root's, and runs them as lp, which must
    # write the jobs.
    chown root:root "$dir/bin/backend/pelimo-capture" || abort "cannot give the backend to root"
    chmod 0777 "$dir/jobs"
fi

cat > "$dir/cups-files.conf" <<CONF || abort "cannot write $dir/cups-files.conf"
ServerRoot $dir/etc
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup $system_group
User $run_user
Group $run_group
SetEnv PELIMO_CAPTURE_DIR $dir/jobs
CONF

cat > "$dir/cupsd.conf" <<CONF || abort "cannot write $dir/cupsd.conf"
LogLevel info
Listen $socket
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

cupsd -t -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/log/config-test" 2>&1 ||
    abort "cupsd refuses the configuration: $(cat "$dir/log/config-test")"

# In the foreground, detached from the caller's output, so that this script knows its pid and
# ctest does not wait on the scheduler's output.
setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" < /dev/null > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$pidfile"

n=0
# lpstat -r exits 0 whether or not the scheduler answers, so its words are what count; cupsd
# makes its socket before it takes connections, and a client that comes too early is refused.
until [ "$(LC_ALL=C lpstat -h "$socket" -r 2>/dev/null)" = "scheduler is running" ]; do
    n=$((n + 1))
    if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        abort "cupsd stopped at start: $(tail -n 20 "$dir/log/error_log" 2>/dev/null) $(cat "$dir/log/cupsd.out")"
    fi
    if [ $n -gt 100 ]; then
        abort "cupsd does not answer on $socket after 10 seconds: $(tail -n 20 "$dir/log/error_log" 2>/dev/null)"
    fi
    sleep 0.1
done

if [ $queue = yes ]; then
    lpadmin -h "$socket" -p "$queue_name" -E -v pelimo-capture:/ -m raw > "$dir/log/lpadmin.out" 2>&1 ||
        abort "cannot add the queue $queue_name: $(cat "$dir/log/lpadmin.out")"
    lpadmin -h "$socket" -d "$queue_name" >> "$dir/log/lpadmin.out" 2>&1 ||
        abort "cannot make $queue_name the default printer: $(cat "$dir/log/lpadmin.out")"
    [ "$(LC_ALL=C lpstat -h "$socket" -d 2>/dev/null)" = "system default destination: $queue_name" ] ||
        abort "$queue_name is not the default printer: $(lpstat -h "$socket" -d 2>&1)"
    echo "cupsd-fixture: scheduler on $socket with the default queue $queue_name; jobs land in $dir/jobs"
else
    echo "cupsd-fixture: scheduler on $socket without printers"
fi
exit 0
