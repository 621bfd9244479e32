#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a clang build that holds the fuzz targets too, then the fuzz
# targets. After each run of the suite it lists what was skipped and why. With --normal, only the normal build and its tests; with --replay, the
# fuzz targets replay their saved inputs and are not fuzzed; the two together give the normal
# build and its tests, then the replay.
set -euo pipefail
only_normal=no
fuzz_seconds=60
for arg in "$@"; do
  case "$arg" in
    --normal) only_normal=yes ;;
    --replay) fuzz_seconds=0 ;;
    *) echo "usage: test.sh [--normal] [--replay]" >&2; exit 2 ;;
  esac
done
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

[ "$only_normal" = yes ] && [ "$fuzz_seconds" -ne 0 ] && exit 0

# One build with clang serves the suite under AddressSanitizer and UndefinedBehaviorSanitizer
# and the fuzz targets: every object carries both sanitizers and libFuzzer's instrumentation.
if [ "$only_normal" = no ]; then
  echo "== build with clang under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets, and test"
  CC=clang CXX=clang++ pelimo_build "$PELIMO_ROOT/build-asan" -DPELIMO_FUZZ=ON
  # Qt and fontconfig keep caches until exit; leaks are not what this run looks for.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    pelimo_ctest "$PELIMO_ROOT/build-asan"
else
  echo "== build the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer"
  CC=clang CXX=clang++ PELIMO_BUILD_TARGETS=pelimo_fuzz pelimo_build "$PELIMO_ROOT/build-asan" -DPELIMO_FUZZ=ON
fi

if [ "$fuzz_seconds" -eq 0 ]; then
  echo "== the fuzz targets: their corpus replayed"
else
  echo "== the fuzz targets: their corpus replayed, then each fuzzed for $fuzz_seconds s"
fi
"$PELIMO_ROOT/tests/fuzz/run-fuzzers.sh" "$PELIMO_ROOT/build-asan" "$fuzz_seconds"
