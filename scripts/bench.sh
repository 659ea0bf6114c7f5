#!/usr/bin/env bash
# Installs what the benchmarks need (xzoom is the loupe's peer, flameshot the
# capture's, dbus-run-session gives flameshot its session bus), builds, runs
# every benchmark on a private Xvfb screen and writes the table of current
# figures into the README. Each figure is a ratio against a peer measured in
# the same run, in interleaved pairs, from CPU time (see each bench/*.cpp).
# The figures go into the table's column of the release it runs on; on Debian
# 12, `scripts/debian13.sh scripts/bench.sh` fills Debian 13's.
# Usage: scripts/bench.sh [BENCH_NAME...]   (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in flameshot dbus-daemon python3; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" \
    || { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
fi
# xzoom left Debian after 12: a later release gets Debian 12's package, from
# the mirror that apt uses for the release (it needs only X's libraries), so
# that both columns set the loupe against the same peer.
if ! installed xzoom && ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends xzoom; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null \
             | awk -v r="$codename" '$2 == r { print $1; exit }')
  peer=$(mktemp -d)
  mkdir -p "$peer/lists/partial" "$peer/cache/archives/partial"
  echo "deb ${mirror%/} bookworm main" >"$peer/sources.list"
  bookworm=(-o Dir::Etc::SourceList="$peer/sources.list" -o Dir::Etc::SourceParts=/nonexistent
            -o Dir::State::Lists="$peer/lists" -o Dir::Cache="$peer/cache" -o Debug::NoLocking=1)
  apt-get "${bookworm[@]}" -qq update
  (cd "$peer" && apt-get "${bookworm[@]}" -qq download xzoom)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$peer"/xzoom_*.deb
  rm -rf "$peer"
fi
scripts/build.sh

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(startup loupe_xzoom loupe_cast loupe_step capture_tick capture_overlay profile_load_save
                                 lnk_read)
out=build/bench-results
mkdir -p "$out"

# A private X server; it picks a free display itself. -noreset: between two
# benchmarks every client is gone, and a server resetting then refuses the
# next benchmark's first connection.
work=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

for name in "${names[@]}"; do
  echo "== bench_$name"
  if [ "$name" = loupe_cast ]; then
    # The Wayland loupe runs in a GNOME Shell session of its own, by its
    # script, which prints its results as its last line.
    if ! command -v gnome-shell >/dev/null; then
      echo "bench_loupe_cast skipped: gnome-shell is not installed (the Wayland loupe is measured on GNOME Shell)" >&2
      continue
    fi
    rm -f "$out/loupe_cast.json"
    bench/loupe_cast.sh build/bench/loupe_host >"$work/loupe_cast.out" 2>"$work/loupe_cast.err" || true
    grep -E '^(# |SKIP|FAIL)' "$work/loupe_cast.out" || true
    if grep -q '^result: ' "$work/loupe_cast.out"; then
      sed -n 's/^result: //p' "$work/loupe_cast.out" >"$out/loupe_cast.json"
    else
      echo "bench_loupe_cast failed" >&2
      tail -n 40 "$work/loupe_cast.out" >&2
    fi
    continue
  fi
  platform=offscreen
  # The loupe's step paints on the X server, so that its pixels reach it as the peer's do.
  [ "$name" = loupe_step ] && platform=xcb
  # flameshot, the capture's peer, needs a session bus.
  bus=()
  [ "$name" = capture_overlay ] && bus=(dbus-run-session --)
  "${bus[@]}" env QT_QPA_PLATFORM=$platform "build/bench/bench_$name" --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json --benchmark_counters_tabular=true || echo "bench_$name failed" >&2
done

load=$(cut -d' ' -f1-3 /proc/loadavg)
release=$(. /etc/os-release && echo "$VERSION_ID")
how="\`scripts/bench.sh\`"
# The root that debian13.sh makes is stamped at its top.
[ -e /.mirvane-stamp ] && how="\`scripts/debian13.sh scripts/bench.sh\` (Debian 13 root on Debian 12)"
export MIRVANE_BENCH_MACHINE="Taken $(date -u +%Y-%m-%d) by $how on $(nproc) cores, load average $load when it ended."
# Only what ran now: results left by an earlier run are not taken for new.
python3 scripts/bench_table.py --column "Debian $release" "$out" README.md "${names[@]}"
echo "The table of figures in README.md is up to date."
