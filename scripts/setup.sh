#!/usr/bin/env bash
# Installs the Debian packages Pelimo needs that are missing, then configures and builds.
# Sourced by run.sh and test.sh. Quick when everything is there.
set -euo pipefail

PELIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PELIMO_PACKAGES=(
  # build; ccache lets the builds of the test command share what they compile
  g++ cmake ninja-build ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libcups2-dev
  # build: lrelease and lupdate (qt6-l10n-tools) and their CMake functions (qt6-tools-dev), for
  # pelimo-sheet's Japanese and English
  qt6-l10n-tools qt6-tools-dev
  # build: MeCab's library and header, for the readings filled in from its dictionary
  libmecab-dev
  # build: zlib, for the pages of a PDF
  zlib1g-dev
  # run: Japanese fonts (Noto CJK for the tests of faces with a taller line box), Qt's Japanese
  # translations
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-cjk qt6-translations-l10n
  fonts-klee  # run: the textbook face that 教科書体 is drawn in
  # the help page opens in the desktop's browser
  xdg-utils
  # run and tests: MeCab's IPA dictionary in UTF-8 (the readings) and KANJIDIC (the grades,
  # and the kanji's readings that share a word's reading among its boxes)
  mecab-ipadic-utf8 kanjidic fonts-kanjistrokeorders
  # the benchmark: the mecab command, which the fill of a long line is measured against, and
  # EDICT, which bench/readings-accuracy.py measures the readings against
  mecab edict
  # help: the compiler of compiled help files
  fp-utils
  # tests: a private print scheduler, PDF tools, a virtual display, keystrokes sent to it and
  # the captions read from it (xprop), the checker of the manual pages
  cups cups-client poppler-utils xvfb xdotool x11-utils groff-base
  # tests: the checkers of the Debian package, its desktop entry and its AppStream metadata
  lintian desktop-file-utils appstream
  # fuzzing: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
)

pelimo_install_packages() {
  local missing=()
  for p in "${PELIMO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# pelimo_build DIR [cmake options...]: configures DIR and builds all of it, or only the targets
# named in PELIMO_BUILD_TARGETS. Compiled through ccache where it is installed: paths below the
# checkout are taken relative to it, so a checkout elsewhere reuses what another compiled.
pelimo_build() {
  local dir="$1"; shift
  local launcher=
  if command -v ccache > /dev/null; then
    launcher=ccache
    export CCACHE_BASEDIR="$PELIMO_ROOT" CCACHE_NOHASHDIR=true
    # The precompiled headers: their macros and times are the compiler's to check, and each is
    # written just before the files that use it are compiled.
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  fi
  cmake -S "$PELIMO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" "$@" >/dev/null
  local targets=()
  for t in ${PELIMO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
  # The compiler cache keys its objects on the locale too: the build runs in the POSIX locale
  # whatever the caller's, so that another user's build, in another locale, takes them.
  env -u LANG -u LC_CTYPE -u LC_MESSAGES LC_ALL=C cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

pelimo_install_packages
