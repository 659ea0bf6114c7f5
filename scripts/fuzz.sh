#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its committed
# corpus (a copy, so the corpus stays as it is). Without an argument each
# target runs for its own time below, long enough to reach the plateau where
# its coverage stops growing; `scripts/fuzz.sh N` runs every target N seconds.
# The libraries are instrumented too: the parsers live there.
set -euo pipefail
cd "$(dirname "$0")/.."
# Seconds per target: about three times the CPU time after which its
# coverage (libFuzzer's "cov:") stopped growing from the committed corpus,
# measured on a 2-core machine; lnk_object was still creeping up there and
# gets the most. About 17 minutes in all.
declare -A plateau=(
  [ini_parser]=150
  [config_file]=180
  [lnk_reader]=120
  [lnk_object]=300
  [desktop_entry]=120
  [icon_theme_cache]=150
)
sanitizers=-fsanitize=fuzzer-no-link,address,undefined
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$sanitizers" -DMIRVANE_FUZZ=ON -DMIRVANE_TESTS=OFF -DMIRVANE_BENCH=OFF >/dev/null
names=()
for src in fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j"$(nproc)" --target "${names[@]/#/fuzz_}" >/dev/null
status=0
for name in "${names[@]}"; do
  seconds="${1:-${plateau[$name]:-60}}"
  target="build-fuzz/fuzz/fuzz_$name"
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  # The Windows-made shortcuts beside the project seed the shortcut readers.
  case "$name" in lnk_*) [ -d ../shared/fixtures/lnk ] && cp ../shared/fixtures/lnk/*.lnk "$work/" 2>/dev/null || true ;; esac
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$work" \
       >"$work.log" 2>&1; then
    echo "fuzz $name: ${seconds}s, no crash, $(grep -o 'cov: [0-9]*' "$work.log" | tail -1)"
  else
    echo "fuzz $name: FAILED"; tail -40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
