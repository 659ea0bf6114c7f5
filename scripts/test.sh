#!/usr/bin/env bash
# Installs what is missing, builds Mirvane with its tests, runs each fuzz
# target over its corpus and 30 seconds more (MIRVANE_FUZZ_SECONDS=N: N
# seconds; `scripts/fuzz.sh --plateau` is the long run), then every test
# through CTest. On Debian 12 the same then runs in a Debian 13 root
# (scripts/debian13.sh), the tests of scripts/debian13-pending.txt left out.
# That root is made and its packages installed in the background while the
# build and the fuzz targets run (it mostly waits on the mirror), and the
# tests start once it is done: some measure time and want a quiet machine.
# MIRVANE_DEBIAN13=0 leaves that part out.
set -euo pipefail
cd "$(dirname "$0")/.."
phase() { echo "== $1 ($(date +%T))"; }

phase "packages"
scripts/install-deps.sh
debian13=0
if [ "$(. /etc/os-release && echo "$VERSION_ID")" = 12 ] && [ "${MIRVANE_DEBIAN13:-1}" != 0 ]; then
  debian13=1
  # The root is made with sudo when not root: asked here, not in the background.
  [ "$(id -u)" -eq 0 ] || sudo -v
  root_log=$(mktemp)
  scripts/debian13.sh scripts/install-deps.sh >"$root_log" 2>&1 &
  root_pid=$!
fi

phase "build"
scripts/build.sh
phase "fuzz"
scripts/fuzz.sh ${MIRVANE_FUZZ_SECONDS:+"$MIRVANE_FUZZ_SECONDS"}
if [ $debian13 = 1 ]; then
  phase "waiting for the Debian 13 root"
  wait $root_pid || { cat "$root_log"; rm -f "$root_log"; exit 1; }
  rm -f "$root_log"
fi
phase "tests"
(cd build && ctest --output-on-failure --timeout 300 -j2 ${MIRVANE_CTEST_EXCLUDE:+-E "$MIRVANE_CTEST_EXCLUDE"})

if [ $debian13 = 1 ]; then
  phase "the same suite on Debian 13"
  # What does not hold there yet is listed, with why, in debian13-pending.txt.
  pending=$(grep -v '^#' scripts/debian13-pending.txt | grep . | paste -sd '|' || true)
  MIRVANE_CTEST_EXCLUDE="${pending:+^(${pending})\$}" scripts/debian13.sh
fi
phase "done"
