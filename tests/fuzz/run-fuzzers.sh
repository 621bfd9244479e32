#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# For each fuzz target of a build configured with -DPELIMO_FUZZ=ON: replays its seed corpus
# and every input that ever crashed it (all must pass), then fuzzes it for SECONDS (0: the
# replay only), the targets side by side, one a processor. New corpus
# entries and crash inputs go to a scratch folder, never into the tree. Prints per target the
# executions done and the crashes found; exits non-zero if anything failed.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build="$1"
seconds="$2"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number: $seconds" >&2; exit 2; }
shift 2
[ -d "$build" ] || build="$root/$build"
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "no build folder $1" >&2; exit 2; }
bindir="$build/fuzz"
if [ ! -d "$bindir" ]; then
  echo "no fuzz targets in $build: configure with -DPELIMO_FUZZ=ON and build pelimo_fuzz" >&2
  exit 2
fi

# Target and the longest input it is given: long enough for every feature of its input,
# short enough that one input never takes long.
declare -A max_len=(
  [fuzz_tate]=512 [fuzz_tate_painter]=256
  [fuzz_paintstuff]=2048 [fuzz_paintstuff_painter]=512
  [fuzz_questionfile]=4096 [fuzz_registry]=4096 [fuzz_printnumber]=128 [fuzz_markupcheck]=2048 [fuzz_readings]=1024
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_tate fuzz_tate_painter fuzz_paintstuff fuzz_paintstuff_painter
                                     fuzz_questionfile fuzz_registry fuzz_printnumber fuzz_markupcheck fuzz_readings)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pelimo-fuzz.XXXXXX")"
mkdir -p -m 700 "$scratch/runtime" "$scratch/config"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitizers' options cannot quote a path, and the checkout's may hold spaces or ':': the
# suppressions are read from a copy in the scratch folder, named relative to it, the targets'
# working folder.
cp "$here/lsan.supp" "$scratch/lsan.supp"
cd "$scratch"
export LSAN_OPTIONS="suppressions=lsan.supp:print_suppressions=0"

# fuzz_target T: replays and fuzzes one target; what it prints goes to $scratch/T.out and its
# summary line to $scratch/T.summary; fails when the target did.
fuzz_target() {
  local t="$1" bin="$bindir/$1"
  local summary_file="$scratch/$1.summary"
  if [ ! -x "$bin" ] || [ -z "${max_len[$t]:-}" ]; then
    echo "== $t: no such fuzz target" >&2
    echo "$t: missing" > "$summary_file"
    return 1
  fi
  local corpus="$here/corpus/$t" crashes="$here/crashes/$t"

  echo "== $t: replaying the corpus and the earlier crashes"
  local replay=()
  while IFS= read -r -d '' f; do replay+=("$f"); done \
    < <(find "$corpus" "$crashes" -type f ! -name '.*' ! -name README -print0 2>/dev/null | sort -z)
  local replay_status=ok
  if [ ${#replay[@]} -gt 0 ] && ! "$bin" "${replay[@]}" >"$scratch/$t.replay.log" 2>&1; then
    replay_status=FAILED
    grep -E -B1 -A24 '^==[0-9]+==.*(ERROR|WARNING)|runtime error|check failed' "$scratch/$t.replay.log" | head -30
  fi

  mkdir -p "$scratch/corpus/$t" "$scratch/crashes/$t"
  if [ "$replay_status" != ok ]; then
    # Fuzzing from a corpus that crashes would only meet the same crash again.
    echo "$t: replay FAILED (${#replay[@]} inputs), not fuzzed -- log in $scratch/$t.replay.log" | tee "$summary_file"
    return 1
  fi
  if [ "$seconds" -eq 0 ]; then
    echo "$t: replay ok (${#replay[@]} inputs), not fuzzed" | tee "$summary_file"
    return 0
  fi
  echo "== $t: fuzzing for $seconds s"
  # After a crash the run starts again for the time left, from the corpus grown so far, so
  # that one run can count several crashes; a target that keeps crashing is given up on.
  local execs=0 failures=0 deadline=$((SECONDS + seconds)) left log status n
  while left=$((deadline - SECONDS)); [ "$left" -gt 0 ] && [ "$failures" -lt 10 ]; do
    log="$scratch/$t.$failures.log"
    "$bin" -max_len="${max_len[$t]}" -max_total_time="$left" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$scratch/crashes/$t/" "$scratch/corpus/$t" "$corpus" >"$log" 2>&1
    status=$?
    n="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)"
    execs=$((execs + ${n:-0}))
    [ "$status" -eq 0 ] && break
    failures=$((failures + 1))
    # The first report of each run; the whole log stays in the scratch folder.
    grep -E -A24 '^==[0-9]+==.*(ERROR|WARNING)|runtime error|check failed' "$log" | head -30
  done
  count() { find "$scratch/crashes/$t" -type f -name "$1-*" | wc -l; }
  local crashed=$(($(count crash) + $(count leak)))
  local line="$t: replay $replay_status (${#replay[@]} inputs), $execs executions, crashes $crashed, timeouts $(count timeout), out of memory $(count oom)"
  [ "$failures" -eq 0 ] || line+=" -- inputs in $scratch/crashes/$t/"
  echo "$line" | tee "$summary_file"
  [ "$failures" -eq 0 ]
}

# The targets run side by side, one a processor (each libFuzzer run uses one), and their output
# is shown target by target in the order given, as each finishes.
jobs="${PELIMO_FUZZ_JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || jobs=1
declare -A pid_of=()
failed=0
next=0
shown=0
running() { jobs -rp | grep -qx "$1"; }
show_done() {
  # Shows, in order, every target that has finished, and notes a failure.
  while [ "$shown" -lt "$next" ]; do
    local t="${targets[$shown]}"
    running "${pid_of[$t]}" && return 0
    wait "${pid_of[$t]}" || failed=1
    cat "$scratch/$t.out"
    shown=$((shown + 1))
  done
}
while [ "$next" -lt ${#targets[@]} ] || [ "$shown" -lt "$next" ]; do
  if [ "$next" -lt ${#targets[@]} ] && [ "$(jobs -rp | wc -l)" -lt "$jobs" ]; then
    t="${targets[$next]}"
    fuzz_target "$t" > "$scratch/$t.out" 2>&1 &
    pid_of[$t]=$!
    next=$((next + 1))
    continue
  fi
  show_done
  [ "$shown" -lt "$next" ] && sleep 1
done
summary=()
for t in "${targets[@]}"; do
  summary+=("$(cat "$scratch/$t.summary" 2>/dev/null || echo "$t: no summary")")
done

echo
echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "Failures found; logs, new corpus entries and crash inputs are in $scratch"
  exit 1
fi
rm -rf "$scratch"
