#!/bin/sh
# Runs one test command. A test that prints has PELIMO_CUPS_RECORD, the record its scheduler's
# fixture wrote (cupsd-fixture.sh): the scheduler's folder is made when the tests run, so
# where it is can only be read here, just before the test starts.
#
#   with-scheduler.sh COMMAND [ARGS...]
#
# With a record naming a folder, COMMAND gets CUPS_SERVER=FOLDER/cups.sock and
# PELIMO_CUPS_JOBS=FOLDER/jobs. With a record saying why no scheduler can run here, that
# reason is printed as "SKIPPED: ..." and COMMAND is not run: ctest reports the test skipped
# by that line (SKIP_REGULAR_EXPRESSION), and the non-zero status makes it a failure, never a
# pass, wherever that is not set.

# The printing tests run cupsaccept, lpadmin and the like, which Debian keeps in /usr/sbin,
# off an ordinary user's PATH (cupsd-fixture.sh searches it the same way).
if [ "$(id -u)" != 0 ]; then
    case ":$PATH:" in
    *:/usr/sbin:*) ;;
    *) PATH=$PATH:/usr/sbin
       export PATH ;;
    esac
fi

if [ -n "${PELIMO_CUPS_RECORD:-}" ]; then
    where=$(head -n 1 "$PELIMO_CUPS_RECORD" 2>/dev/null)
    case $where in
    /*)
        CUPS_SERVER=$where/cups.sock
        PELIMO_CUPS_JOBS=$where/jobs
        export CUPS_SERVER PELIMO_CUPS_JOBS
        ;;
    "SKIPPED: "*)
        echo "$where"
        exit 1
        ;;
    *)
        echo "with-scheduler: no scheduler recorded in $PELIMO_CUPS_RECORD; its fixture did not start" >&2
        exit 1
        ;;
    esac
fi
exec "$@"
