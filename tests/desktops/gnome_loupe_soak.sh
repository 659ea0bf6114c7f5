#!/usr/bin/env bash
# The loupe opened and closed many times in one process in a headless GNOME
# Shell session (Wayland), each time through GNOME's screen sharing and
# PipeWire, as the tray menu opens it: after a few uses of warm-up, the
# process's anonymous memory, file descriptors and threads, and the shell's
# screen casts and PipeWire's nodes, come back to where they were (see
# tests/x11/loupe_soak.cpp). The share dialog is answered once; every later
# use is let through by the permission it kept.
# Usage: gnome_loupe_soak.sh PATH/TO/loupe_soak [USES]
set -u

usage="usage: gnome_loupe_soak.sh LOUPE_SOAK [USES]"
soak=$(readlink -f "${1:?$usage}")
uses=${2:-500}
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
session_tools=(gnome-shell gsettings gdbus /usr/bin/python3 jq convert pipewire wireplumber pw-cli
               /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome)
require_atspi_python
enter_desktop_session "$@"

source "$here/gnome.sh"
start_plain_gnome

# What the desktop holds for the loupe: the shell's screen casts and
# PipeWire's nodes (each share adds one).
probe="echo shares \$(gdbus introspect --session --dest org.gnome.Mutter.ScreenCast \
--object-path /org/gnome/Mutter/ScreenCast --recurse | grep -c 'node /org/gnome/Mutter/ScreenCast/Session/'), \
nodes \$(pw-cli ls Node | grep -c '^[[:space:]]*id ')"

note "$uses loupes"
QT_QPA_PLATFORM=wayland "$soak" --cast "$work" --probe "$probe" "$uses" >"$work/soak.log" 2>&1 &
soak_pid=$!
bg_pids+=("$soak_pid")
answer=$(/usr/bin/python3 "$here/share_dialog.py" gnome share 60 2>&1) || fail "the share dialog: $answer"
wait "$soak_pid"
status=$?
cat "$work/soak.log"
(( status == 0 )) || fail "the loupe keeps something a use (status $status)"
echo "PASS"
