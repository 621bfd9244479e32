#!/bin/sh
# A private CUPS scheduler for the tests, so that printing is tested against a real spooler
# without touching the machine's own printers.
#
#   cupsd-fixture.sh start DIR [--no-queue]
#   cupsd-fixture.sh stop DIR
#
# start writes a configuration under DIR, runs cupsd on the socket DIR/cups.sock only (no
# network port) and, unless --no-queue is given, adds the raw queue "pelimo-test" as the
# default printer. Its backend keeps each job as DIR/jobs/<job-id>.pdf and <job-id>.title.
# Clients reach it with CUPS_SERVER=DIR/cups.sock. stop ends the scheduler of DIR.

set -u

fail() {
    echo "cupsd-fixture: $*" >&2
    exit 1
}

usage() {
    fail "usage: cupsd-fixture.sh start DIR [--no-queue] | stop DIR"
}

[ $# -ge 2 ] || usage
action=$1
dir=$2
queue=yes
if [ $# -eq 3 ] && [ "$3" = "--no-queue" ]; then
    queue=no
elif [ $# -ne 2 ]; then
    usage
fi

here=$(cd "$(dirname "$0")" && pwd) || fail "cannot find the folder of this script"
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid
queue_name=pelimo-test

stop_scheduler() {
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    # Only the scheduler this fixture started: the pid must still be a cupsd run on our conf.
    if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q -- "-c $dir/cupsd.conf"; then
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
    rm -f "$socket"
}

case $action in
stop)
    stop_scheduler
    exit 0
    ;;
start)
    ;;
*)
    usage
    ;;
esac

# Everything below must work or the printing tests would pass or fail for the wrong reason,
# so each problem stops the fixture with a message saying what is missing.
[ "$(id -u)" = 0 ] || fail "the private CUPS scheduler must run as root (cupsd drops to the lp user for backends itself); run the printing tests as root"
command -v cupsd > /dev/null || fail "cupsd not found: install the Debian package cups (cups-daemon)"
command -v lpadmin > /dev/null || fail "lpadmin not found: install the Debian package cups-client"
command -v lpstat > /dev/null || fail "lpstat not found: install the Debian package cups-client"
sysbin=/usr/lib/cups
[ -x "$sysbin/daemon/cups-exec" ] || fail "$sysbin/daemon/cups-exec not found: install the Debian package cups-daemon"
id lp > /dev/null 2>&1 || fail "the user lp does not exist; cupsd runs backends as lp"
case $dir in
/*) ;;
*) fail "DIR must be an absolute path: $dir" ;;
esac
# A Unix socket path is limited to 107 bytes.
[ ${#socket} -le 100 ] || fail "socket path too long for a Unix socket: $socket"

stop_scheduler
# Only a folder this fixture made before (or an empty one) is cleared.
if [ -e "$dir" ]; then
    [ -f "$dir/cupsd.conf" ] || [ -z "$(ls -A "$dir" 2>/dev/null)" ] ||
        fail "$dir exists and is not a folder of this fixture; not clearing it"
    rm -rf "$dir" || fail "cannot clear $dir"
fi
mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" \
    "$dir/log" "$dir/bin/backend" "$dir/jobs" || fail "cannot create $dir"
# The backend runs as lp: it must reach the jobs folder and write into it.
chmod 755 "$dir" || fail "cannot set the permissions of $dir"
chmod 777 "$dir/jobs"
# cupsd finds its helpers, filters and backends under ServerBin: the system's helpers and
# filters, but our backend alone, so no real device can ever be reached.
ln -s "$sysbin/daemon" "$dir/bin/daemon"
[ -d "$sysbin/filter" ] && ln -s "$sysbin/filter" "$dir/bin/filter"
[ -d "$sysbin/notifier" ] && ln -s "$sysbin/notifier" "$dir/bin/notifier"
[ -d "$sysbin/monitor" ] && ln -s "$sysbin/monitor" "$dir/bin/monitor"
# cupsd refuses backends that are not root's or that others may change.
cp "$here/pelimo-capture" "$dir/bin/backend/pelimo-capture" || fail "cannot copy the capture backend"
chown root:root "$dir/bin/backend/pelimo-capture"
chmod 0755 "$dir/bin/backend/pelimo-capture"

cat > "$dir/cups-files.conf" <<CONF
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
SystemGroup root
User lp
Group lp
SetEnv PELIMO_CAPTURE_DIR $dir/jobs
CONF

cat > "$dir/cupsd.conf" <<CONF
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
    fail "cupsd refuses the configuration in $dir: $(cat "$dir/log/config-test")"

# In the foreground, detached from the caller's output, so that this script knows its pid and
# ctest does not wait on the scheduler's output.
setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" < /dev/null > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$pidfile"

export CUPS_SERVER="$socket"
n=0
until lpstat -h "$socket" -r > /dev/null 2>&1; do
    n=$((n + 1))
    if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        fail "cupsd stopped at start; see $dir/log/error_log: $(tail -n 20 "$dir/log/error_log" 2>/dev/null) $(cat "$dir/log/cupsd.out")"
    fi
    if [ $n -gt 100 ]; then
        stop_scheduler
        fail "cupsd does not answer on $socket after 10 seconds; see $dir/log/error_log"
    fi
    sleep 0.1
done

if [ $queue = yes ]; then
    lpadmin -h "$socket" -p "$queue_name" -E -v pelimo-capture:/ -m raw > "$dir/log/lpadmin.out" 2>&1 ||
        { stop_scheduler; fail "cannot add the queue $queue_name: $(cat "$dir/log/lpadmin.out")"; }
    lpadmin -h "$socket" -d "$queue_name" >> "$dir/log/lpadmin.out" 2>&1 ||
        { stop_scheduler; fail "cannot make $queue_name the default printer: $(cat "$dir/log/lpadmin.out")"; }
    [ "$(lpstat -h "$socket" -d 2>/dev/null)" = "system default destination: $queue_name" ] ||
        { stop_scheduler; fail "$queue_name is not the default printer: $(lpstat -h "$socket" -d 2>&1)"; }
fi
if [ $queue = yes ]; then
    echo "cupsd-fixture: scheduler on $socket with the default queue $queue_name; jobs land in $dir/jobs"
else
    echo "cupsd-fixture: scheduler on $socket without printers"
fi
exit 0
