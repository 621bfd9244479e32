#!/usr/bin/env bash
# A tool run by hand, not a ctest test: builds pelimo-sheet of BASE_COMMIT and of the current
# tree, renders the examples and COUNT random question files with both, and compares the outputs
# byte for byte, for changes that must leave every sheet as it was.
#
#   tests/compare/against-commit.sh BASE_COMMIT [COUNT]     (COUNT random files, default 2000)
#
# Environment: JOBS (parallel renders, default the number of cores), KEEP=1 keeps the work folder,
# SHOW (differing cases listed, default 15). PDFs are made with SOURCE_DATE_EPOCH set, and their
# creation and modification dates are blanked all the same, for bases that take the clock's.
# Prints "N compared, N identical, N differ" and the first differing cases with their command
# lines; exit status 1 when any differ, 2 when it cannot run.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BASE_COMMIT [COUNT]" >&2
    exit 2
fi
base=$1
count=${2:-2000}
jobs=${JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
base_sha=$(git -C "$root" rev-parse --verify "$base^{commit}") || { echo "no commit $base" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelimo-compare.XXXXXX")
cleanup() {
    git -C "$root" worktree remove --force "$work/base-src" 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start=$SECONDS
build() {   # build SOURCE FOLDER
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$2.log" 2>&1 \
        && cmake --build "$2" --target pelimo-sheet -j"${BUILD_JOBS:-4}" >>"$2.log" 2>&1 \
        || { echo "build of $1 failed, see $2.log" >&2; tail -20 "$2.log" >&2; return 1; }
}
git -C "$root" worktree add --detach "$work/base-src" "$base_sha" >/dev/null 2>&1
echo "building $(git -C "$root" log -1 --format='%h %s' "$base_sha" | cut -c1-70) and the current tree" >&2
build "$work/base-src" "$work/base-build" & base_pid=$!
build "$root" "$work/new-build" & new_pid=$!
wait $base_pid && wait $new_pid
export BASE_BIN="$work/base-build/bin/pelimo-sheet" NEW_BIN="$work/new-build/bin/pelimo-sheet"
echo "built in $((SECONDS - start)) s" >&2

# Both builds run alike: their own empty settings, one locale, one creation date, one hash seed,
# the offscreen platform.
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
export SOURCE_DATE_EPOCH=1700000000 QT_HASH_SEED=0 TZ=UTC
mkdir -p "$XDG_CONFIG_HOME" "$HOME"

# The cases: one line each, "NAME<TAB>QUESTIONS<TAB>OUTPUT SUFFIX<TAB>OPTIONS...".
cases="$work/cases"
: >"$cases"
kinds=("plain:" "answers:--answers" "reading:--reading" "reading-answers:--reading --answers"
       "shuffle:--shuffle --seed 5 --sheets 3" "pick:--pick 4 --seed 9 --sheets 3"
       "nocross:--no-cross-lines" "number-3:--number -3" "number0:--number 0" "number7:--number 7"
       "message:--message テスト・問題文「ａ」")
for file in "$root"/examples/*.txt; do
    name=$(basename "$file" .txt)
    for kind in "${kinds[@]}"; do
        for suffix in png svg pdf; do
            printf '%s\t%s\t%s\t%s\n' "ex-$name-${kind%%:*}-$suffix" "$file" "$suffix" "${kind#*:}" >>"$cases"
        done
    done
    printf '%s\t%s\t%s\t%s\n' "ex-$name-with-answers-pdf" "$file" pdf "--with-answers" >>"$cases"
    printf '%s\t%s\t%s\t%s\n' "ex-$name-reading-with-answers-pdf" "$file" pdf "--reading --with-answers" >>"$cases"
    printf '%s\t%s\t%s\t%s\n' "ex-$name-b4-pdf" "$file" pdf "--page B4" >>"$cases"
    printf '%s\t%s\t%s\t%s\n' "ex-$name-b4-answers-pdf" "$file" pdf "--page B4 --answers" >>"$cases"
    printf '%s\t%s\t%s\t%s\n' "ex-$name-scale2-png" "$file" png "--scale 2" >>"$cases"
    printf '%s\t%s\t%s\t%s\n' "ex-$name-scale2-reading-answers-png" "$file" png "--scale 2 --reading --answers" >>"$cases"
done

python3 "$here/random-questions.py" "$work/random" "$count"
# Every random file as a PNG sheet and, in turns, as its key or its reading test; every tenth
# also as SVG and PDF, shuffled with keys, drawn from as a pool, and as a reading key.
for ((n = 0; n < count; n++)); do
    file=$(printf '%s/random/q%05d.txt' "$work" "$n")
    q=$(printf 'q%05d' "$n")
    printf '%s\t%s\t%s\t%s\n' "$q-plain-png" "$file" png "" >>"$cases"
    if ((n % 2 == 0)); then
        printf '%s\t%s\t%s\t%s\n' "$q-answers-png" "$file" png "--answers" >>"$cases"
    else
        printf '%s\t%s\t%s\t%s\n' "$q-reading-png" "$file" png "--reading" >>"$cases"
    fi
    if ((n % 10 == 0)); then
        printf '%s\t%s\t%s\t%s\n' "$q-plain-svg" "$file" svg "" >>"$cases"
        printf '%s\t%s\t%s\t%s\n' "$q-reading-answers-svg" "$file" svg "--reading --answers" >>"$cases"
        printf '%s\t%s\t%s\t%s\n' "$q-with-answers-pdf" "$file" pdf "--with-answers --shuffle --seed $n --sheets 2" >>"$cases"
        printf '%s\t%s\t%s\t%s\n' "$q-pick-png" "$file" png "--pick 1 --seed $n --sheets 2 --no-cross-lines" >>"$cases"
        printf '%s\t%s\t%s\t%s\n' "$q-reading-answers-pdf" "$file" pdf "--reading --answers --number -3" >>"$cases"
    fi
done

# One case, both builds, outputs into out/SIDE/NAME/; a nonzero exit status is an output too.
render() {
    local name=$1 file=$2 suffix=$3 options=$4 side bin
    for side in base new; do
        bin=$BASE_BIN; [ $side = new ] && bin=$NEW_BIN
        local dir="$OUT/$side/$name"
        mkdir -p "$dir"
        # shellcheck disable=SC2086  # the options are words
        (cd "$dir" && "$bin" "$file" -o "sheet.$suffix" $options >stdout 2>stderr; echo $? >status) || true
        # Creation and modification dates, blanked keeping their lengths (a base from before
        # SOURCE_DATE_EPOCH was read puts the clock's there), so that the offsets after stay.
        for pdf in "$dir"/*.pdf; do
            [ -e "$pdf" ] || continue
            perl -0777 -pi -e 's{(/(?:CreationDate|ModDate)\s*\(D:)([^)]*)}{$1 . ("0" x length $2)}ge;
                s{(<xmp:(?:CreateDate|ModifyDate|MetadataDate)>)([^<]*)}{$1 . ("0" x length $2)}ge' "$pdf"
        done
        # The command line the difference is reported with.
        printf '%q %q -o %q %s\n' "$(basename "$bin")" "$file" "sheet.$suffix" "$options" >"$dir/command"
    done
    # Equal when every file is the same but the command (whose program path differs).
    if diff -r -q -x command "$OUT/base/$name" "$OUT/new/$name" >/dev/null; then
        echo "same $name"
    else
        echo "differ $name"
    fi
}
render_line() {   # one line of the cases
    local name file suffix options
    IFS=$'\t' read -r name file suffix options <<<"$1"
    render "$name" "$file" "$suffix" "$options"
}
export -f render render_line
export OUT="$work/out"

render_start=$SECONDS
tr '\n' '\0' <"$cases" \
    | xargs -0 -P "$jobs" -n 1 bash -c 'render_line "$1"' _ \
    >"$work/results"
total=$(wc -l <"$work/results")
if ((total != $(wc -l <"$cases"))); then echo "only $total of $(wc -l <"$cases") cases ran" >&2; exit 2; fi
same=$(grep -c '^same ' "$work/results" || true)
differ=$((total - same))
echo "rendered in $((SECONDS - render_start)) s, $((SECONDS - start)) s in all" >&2
echo "$total compared, $same identical, $differ differ"
if ((differ > 0)); then
    grep '^differ ' "$work/results" | sort | head -n "${SHOW:-15}" | while read -r _ name; do
        echo "  $name: $(cat "$OUT/new/$name/command")"
        { diff -r -q -x command "$OUT/base/$name" "$OUT/new/$name" 2>&1 || true; } \
            | sed 's|'"$OUT"'/||g; s/^/    /' | head -3
    done
    exit 1
fi
