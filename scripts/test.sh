#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
jobs="$(nproc)"

echo "== build and test"
pelimo_build "$PELIMO_ROOT/build"
ctest --test-dir "$PELIMO_ROOT/build" --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
pelimo_build "$PELIMO_ROOT/build-asan" -DPELIMO_SANITIZE=ON
# Qt and fontconfig keep caches until exit; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$PELIMO_ROOT/build-asan" --output-on-failure -j "$jobs"

echo "== build the fuzz targets with clang and libFuzzer, replay their corpus and fuzz each for 60 s"
CC=clang CXX=clang++ pelimo_build "$PELIMO_ROOT/build-fuzz" -DPELIMO_FUZZ=ON -DPELIMO_BUILD_TESTS=OFF
"$PELIMO_ROOT/tests/fuzz/run-fuzzers.sh" "$PELIMO_ROOT/build-fuzz" 60
