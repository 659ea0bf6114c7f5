#!/usr/bin/env bash
# Installs what is missing, builds Mirvane with its tests, runs every test
# through CTest, then runs each fuzz target over its corpus until its coverage
# plateau (MIRVANE_FUZZ_SECONDS=N runs each for N seconds instead).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j2)
scripts/fuzz.sh ${MIRVANE_FUZZ_SECONDS:+"$MIRVANE_FUZZ_SECONDS"}
