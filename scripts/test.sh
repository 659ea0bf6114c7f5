#!/usr/bin/env bash
# Installs what is missing, builds Mirvane with its tests, runs every test
# through CTest, then runs each fuzz target over its corpus until its coverage
# plateau (MIRVANE_FUZZ_SECONDS=N runs each for N seconds instead). On Debian
# 12 the same then runs in a Debian 13 root (scripts/debian13.sh), its fuzz
# targets 30 seconds each unless MIRVANE_FUZZ_SECONDS says otherwise, and
# the tests of scripts/debian13-pending.txt left out; MIRVANE_DEBIAN13=0
# leaves that part out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j2 ${MIRVANE_CTEST_EXCLUDE:+-E "$MIRVANE_CTEST_EXCLUDE"})
scripts/fuzz.sh ${MIRVANE_FUZZ_SECONDS:+"$MIRVANE_FUZZ_SECONDS"}

if [ "$(. /etc/os-release && echo "$VERSION_ID")" = 12 ] && [ "${MIRVANE_DEBIAN13:-1}" != 0 ]; then
  echo "== the same suite on Debian 13"
  # What does not hold there yet is listed, with why, in debian13-pending.txt.
  pending=$(grep -v '^#' scripts/debian13-pending.txt | grep . | paste -sd '|' || true)
  MIRVANE_FUZZ_SECONDS="${MIRVANE_FUZZ_SECONDS:-30}" MIRVANE_CTEST_EXCLUDE="${pending:+^(${pending})\$}" \
    scripts/debian13.sh
fi
