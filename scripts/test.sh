#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets. After each run of the suite it lists what
# was skipped and why. With --normal, only the normal build and its tests.
set -euo pipefail
only_normal=no
case "${1:-}" in
  --normal) only_normal=yes ;;
  "") ;;
  *) echo "usage: test.sh [--normal]" >&2; exit 2 ;;
esac
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
jobs="$(nproc)"

# What the last ctest run in DIR skipped: whole tests (their "SKIPPED: reason" line) and the
# cases a test program skipped itself (QSKIP), read from ctest's log.
pelimo_skipped() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '
    $2 == "Test:" { test = $3 }
    /^SKIPPED: / { print "  " test ": " substr($0, 10); n++ }
    /^SKIP   : / { print "  " test ": " substr($0, 10); n++ }
    END { if (!n) print "  nothing" }
  ' "$log"
}

# pelimo_ctest DIR: the suite of the build DIR, then what it skipped; fails as ctest does.
pelimo_ctest() {
  local status=0
  ctest --test-dir "$1" --output-on-failure -j "$jobs" || status=$?
  echo "Skipped in $1:"
  pelimo_skipped "$1"
  return $status
}

echo "== build and test"
pelimo_build "$PELIMO_ROOT/build"
pelimo_ctest "$PELIMO_ROOT/build"
[ "$only_normal" = no ] || exit 0

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
pelimo_build "$PELIMO_ROOT/build-asan" -DPELIMO_SANITIZE=ON
# Qt and fontconfig keep caches until exit; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  pelimo_ctest "$PELIMO_ROOT/build-asan"

echo "== build the fuzz targets with clang and libFuzzer, replay their corpus and fuzz each for 60 s"
CC=clang CXX=clang++ pelimo_build "$PELIMO_ROOT/build-fuzz" -DPELIMO_FUZZ=ON -DPELIMO_BUILD_TESTS=OFF
"$PELIMO_ROOT/tests/fuzz/run-fuzzers.sh" "$PELIMO_ROOT/build-fuzz" 60
