#!/usr/bin/env bash
# Configures and builds Mirvane and its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler_cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_cache[@]}" "$@"
cmake --build build -j"$(nproc)"
