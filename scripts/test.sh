#!/usr/bin/env bash
# Installs what is missing, builds Mirvane with its tests, runs every test
# through CTest, then runs each fuzz target over its corpus until its coverage
# plateau (MIRVANE_FUZZ_SECONDS=N runs each for N seconds instead). On Debian
# 12 the same then runs in a Debian 13 root (scripts/debian13.sh), its fuzz
# targets 30 seconds each unless MIRVANE_FUZZ_SECONDS says otherwise;
# MIRVANE_DEBIAN13=0 leaves that part out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j2)
scripts/fuzz.sh ${MIRVANE_FUZZ_SECONDS:+"$MIRVANE_FUZZ_SECONDS"}

if [ "$(. /etc/os-release && echo "$VERSION_ID")" = 12 ] && [ "${MIRVANE_DEBIAN13:-1}" != 0 ]; then
  echo "== the same suite on Debian 13"
  MIRVANE_FUZZ_SECONDS="${MIRVANE_FUZZ_SECONDS:-30}" scripts/debian13.sh
fi
