#!/usr/bin/env bash
# The loupe on Wayland against the loupe on X11 at the same zoom, 10: in a
# headless GNOME Shell session (as tests/desktops/gnome_session.sh runs one,
# with PipeWire and WirePlumber; a plain wallpaper), `loupe_host --cast` on
# the shell's screen share, and `loupe_host 10` on an Xvfb screen of the same
# size started in the same session. loupe_cast.py takes the pairs and prints
# the figures as its last line, "result: JSON". The shell's own cost of
# making the shared frames is not counted, only the loupe's process.
# Usage: bench/loupe_cast.sh PATH/TO/loupe_host
set -u

usage="usage: loupe_cast.sh LOUPE_HOST"
host=$(readlink -f "${1:?$usage}")
here=$(dirname "$(readlink -f "$0")")
# The desktop tests' helpers: from the checkout, or staged next to this
# script once in the session.
desktops=$here/../tests/desktops
[[ -n ${MIRVANE_IN_SESSION:-} ]] && desktops=$here
source "$desktops/lib.sh"
session_files=("$desktops/lib.sh" "$desktops/gnome.sh" "$desktops/gnome_driver.py" "$desktops/share_dialog.py")
session_tools=(gnome-shell gsettings gdbus /usr/bin/python3 jq convert pipewire wireplumber Xvfb xdotool
               /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome)
require_atspi_python
enter_desktop_session "$@"

source "$here/gnome.sh"
start_plain_gnome

# The X11 side: a screen of the same size, in the same session.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
bg_pids+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start"

note "pairs"
/usr/bin/python3 "$here/loupe_cast.py" "$host" ":$(tr -dc 0-9 <"$work/display")" "$here/share_dialog.py" "$work" \
    2>"$work/measure.err" || fail "the pairs could not be taken"
