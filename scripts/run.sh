#!/usr/bin/env bash
# Installs what is missing, builds and starts Mirvane. Without a display it
# starts a private Xvfb screen with a tray, saves a screenshot and keeps
# running until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run-only
scripts/build.sh -DMIRVANE_TESTS=OFF -DMIRVANE_BENCH=OFF

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/mirvane
fi

display=""
for n in $(seq 70 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "No free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT INT TERM
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xsetroot -solid '#3a6ea5' 2>/dev/null || true
trayer --edge bottom --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
pids+=("$!")
build/mirvane &
pids+=("$!")
sleep 2
shot="${TMPDIR:-/tmp}/mirvane-screenshot.png"
import -window root "$shot"
echo "Mirvane is running on the private display $display; screenshot: $shot"
echo "Press Ctrl+C to stop."
wait "${pids[-1]}"
