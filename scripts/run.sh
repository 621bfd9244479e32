#!/usr/bin/env bash
# Sets up, builds and starts Pelimo. Without a display it renders the sample sheet to files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
build="$PELIMO_ROOT/build"
pelimo_build "$build"

if [ -x "$build/bin/pelimo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/pelimo"
fi

sample="$PELIMO_ROOT/examples/12-mondai.txt"
out="$build/sample"
mkdir -p "$out"
"$build/bin/pelimo-sheet" "$sample" -o "$out/sheet.pdf" >/dev/null
"$build/bin/pelimo-sheet" "$sample" -o "$out/sheet.png" --scale 2 >/dev/null
echo "No display: the sample sheet of $(basename "$sample") was rendered to"
echo "  $out/sheet.pdf"
echo "  $out/sheet.png"
