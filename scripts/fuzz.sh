#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over a copy of its
# committed corpus: every input of the corpus replayed, then new inputs
# looked for, under address and undefined-behaviour sanitizers. The parsers'
# sources are instrumented too.
#   scripts/fuzz.sh            each target 30 s (the test command's run)
#   scripts/fuzz.sh N          each target N seconds
#   scripts/fuzz.sh --plateau  each target until its coverage stops growing,
#                              about 17 minutes in all (before a release, or
#                              overnight)
# Targets run side by side, one a core.
set -euo pipefail
cd "$(dirname "$0")/.."
# Seconds per target for --plateau: about three times the CPU time after
# which its coverage (libFuzzer's "cov:") stopped growing from the committed
# corpus, measured on a 2-core machine; lnk_object was still creeping up
# there and gets the most.
declare -A plateau=(
  [ini_parser]=150
  [config_file]=180
  [lnk_reader]=120
  [lnk_object]=300
  [desktop_entry]=120
  [icon_theme_cache]=150
)
sanitizers=-fsanitize=fuzzer-no-link,address,undefined
source scripts/compiler_cache.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$sanitizers" -DMIRVANE_FUZZ=ON -DMIRVANE_TESTS=OFF -DMIRVANE_BENCH=OFF \
      "${compiler_cache[@]}" >/dev/null
names=()
for src in fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j"$(nproc)" --target "${names[@]/#/fuzz_}" >/dev/null

seconds_for() {
  case "${1:-}" in
    --plateau) echo "${plateau[$2]:-60}" ;;
    "") echo 30 ;;
    *) echo "$1" ;;
  esac
}

# fuzz_one NAME SECONDS: one target over a copy of its corpus; prints one
# line, or the report of what it found.
fuzz_one() {
  local name=$1 seconds=$2 work
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  # The Windows-made shortcuts beside the project seed the shortcut readers.
  case "$name" in lnk_*) [ -d ../shared/fixtures/lnk ] && cp ../shared/fixtures/lnk/*.lnk "$work/" 2>/dev/null || true ;; esac
  if "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$work" \
       >"$work.log" 2>&1; then
    echo "fuzz $name: ${seconds}s, no crash, $(grep -o 'cov: [0-9]*' "$work.log" | tail -1)"
  else
    echo "fuzz $name: FAILED"; tail -40 "$work.log"
  fi
  rm -rf "$work" "$work.log"
}

outputs=()
for name in "${names[@]}"; do
  # No more targets running than cores.
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  out=$(mktemp)
  fuzz_one "$name" "$(seconds_for "${1:-}" "$name")" >"$out" 2>&1 &
  outputs+=("$out")
done
wait
status=0
for out in "${outputs[@]}"; do
  cat "$out"
  grep -q '^fuzz [a-z_]*: FAILED' "$out" && status=1
  rm -f "$out"
done
exit $status
