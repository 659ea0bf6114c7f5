#!/usr/bin/env bash
# Mirvane itself under a real X server: the window comes up at the stored
# rectangle, a click on a launch button starts its program, "Enregistrer"
# rewrites the INI, a second start ends at once, and SIGTERM saves, leaves the
# once-only autostart entry and exits 0.
# Usage: test_spine.sh PATH/TO/mirvane
set -u

program=${1:?usage: test_spine.sh PATH/TO/mirvane}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo
start_xvfb

app="$work/app"
mkdir -p "$app" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$app/mirvane"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
cat >"$app/marqueur.sh" <<SCRIPT
#!/bin/sh
pwd > "$work/marker"
SCRIPT
chmod +x "$app/marqueur.sh"
cat >"$app/mirvane.ini" <<INI
[app]
top=50
left=100
width=400
height=300
hide=0
[perso]
garder=oui
[boutons]
b#1=$app/marqueur.sh
h#1=Marqueur
nb=1
INI

"$app/mirvane" >"$work/mirvane.out" 2>"$work/mirvane.err" &
pid=$!
bg_pids+=($pid)

viewable() { xwininfo -name Mirvane 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_until viewable || fail "the window never appeared"
geometry() { xwininfo -name Mirvane | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'; }
[[ $(geometry) == "100 50 300 250" ]] || fail "window at $(geometry), expected 100 50 300 250"

# The first launch button sits at the board's origin, under the tool bar.
xdotool mousemove 120 102 click 1
wait_until test -s "$work/marker" || fail "a click on the button did not start its program"
[[ $(cat "$work/marker") == "$app" ]] || fail "started in $(cat "$work/marker"), expected $app"

# Move the window, then "Enregistrer" (the fifth tool button).
wid=$(xdotool search --name '^Mirvane$' | head -1)
xdotool windowmove "$wid" 150 60
wait_until test "$(geometry | cut -d' ' -f1-2)" = "150 60" || fail "the window did not move"
grep -q '^left=150$' "$app/mirvane.ini" && fail "saved before Enregistrer"
xdotool mousemove $((150 + 146)) $((60 + 15)) click 1
wait_until grep -q '^left=150$' "$app/mirvane.ini" || fail "Enregistrer did not save the new place"
grep -q '^width=450$' "$app/mirvane.ini" || fail "width is not the right edge"
grep -q '^garder=oui$' "$app/mirvane.ini" || fail "a foreign section was lost"
grep -q "^b#1=$app/marqueur.sh\$" "$app/mirvane.ini" || fail "the button was not saved"

# A second start ends at once; the first keeps running.
start=$(date +%s%N)
timeout 5 "$app/mirvane" >/dev/null 2>&1
rc=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[[ $rc -eq 0 ]] || fail "the second start exited with $rc"
(( elapsed < 1000 )) || fail "the second start took ${elapsed} ms"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended"

# Logout: SIGTERM saves and leaves the autostart entry.
rm -f "$app/mirvane.ini"
kill -TERM "$pid"
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || fail "SIGTERM: exit code $rc"
grep -q '^nb=1$' "$app/mirvane.ini" || fail "SIGTERM did not save"
entry="$work/config/autostart/mirvane-runonce.desktop"
grep -qx "Exec=$app/mirvane" "$entry" || fail "no autostart entry for $app/mirvane"

# The next start uses the entry up.
"$app/mirvane" >/dev/null 2>&1 &
pid=$!
bg_pids+=($pid)
wait_until test ! -e "$entry" || fail "the autostart entry was not removed at start"

echo "PASS: placement, launch, Enregistrer, single instance, SIGTERM save and autostart entry"
