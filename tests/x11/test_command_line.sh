#!/usr/bin/env bash
# The command line under a real X server with a notification area: a bad
# option is refused with status 2 and starts nothing, --help and --version
# answer in French, --quit with nothing running starts nothing, --hide with
# nothing running starts in the tray, then each option reaches the running
# instance through its socket: --show, a bare start that ends silently,
# --hide, --toggle both ways, --capture, --loupe, --clipboard, --quit (which
# saves). A socket owned by another user is not spoken to.
# Usage: test_command_line.sh PATH/TO/mirvane PATH/TO/close_request
set -u

program=${1:?usage: test_command_line.sh MIRVANE CLOSE_REQUEST}
close_request=${2:?usage: test_command_line.sh MIRVANE CLOSE_REQUEST}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo trayer xclip convert
start_xvfb
start_tray_host
prepare_mirvane "$program"
printf '[app]\ntop=40\nleft=20\nwidth=260\nheight=290\nhide=0\n' >"$app/mirvane.ini"

# cli ARGS...: runs a start with ARGS; sets $status, $out and $err.
cli() {
    "$app/mirvane" "$@" >"$work/cli.out" 2>"$work/cli.err"
    status=$?
    out=$(cat "$work/cli.out") err=$(cat "$work/cli.err")
}
running() { kill -0 "$mirvane_pid" 2>/dev/null; }
shown() { [[ -n $(top_windows Mirvane) ]]; }

# Refused lines: status 2, a French message on the standard error, nothing
# on the standard output, no instance left behind.
for bad in "--bogus" "-show" "show" "--show --hide" "--Show"; do
    # shellcheck disable=SC2086 # the two-option row is split on purpose
    cli $bad
    [[ $status == 2 ]] || fail "'$bad' ended with $status, expected 2"
    [[ -z $out && $err == *"mirvane : "* && $err == *"Essayez « mirvane --help »"* ]] \
        || fail "'$bad' said: $out / $err"
done
cli --show --hide
[[ $err == *"une seule option à la fois"* ]] || fail "two options: $err"
cli --bogus
[[ $err == *"option inconnue « --bogus »"* ]] || fail "unknown option: $err"
[[ ! -e $work/runtime/mirvane.socket ]] && ! shown || fail "a refused line started something"

cli --help
[[ $status == 0 && $out == "Utilisation : mirvane [OPTION]"* ]] || fail "--help: $status $out"
for option in show hide toggle capture loupe clipboard quit help version; do
    grep -q -- "^  --$option " "$work/cli.out" || fail "--help does not list --$option"
done
cli --version
[[ $status == 0 && $out == "Mirvane 1.0.0" ]] || fail "--version: $status '$out'"

cli --quit
[[ $status == 0 && -z $out$err ]] || fail "--quit with nothing running: $status $out $err"
[[ ! -e $work/runtime/mirvane.socket ]] || fail "--quit with nothing running started an instance"

# --hide with nothing running: a new instance, in the tray only.
"$app/mirvane" --hide >"$work/mirvane.out" 2>"$work/mirvane.err" &
mirvane_pid=$!
bg_pids+=("$mirvane_pid")
wait_until docked_icon Mirvane >/dev/null || fail "the icon of an instance started with --hide never docked"
wait_until test -S "$work/runtime/mirvane.socket" || fail "the instance does not listen"
shown && fail "an instance started with --hide shows its window"
[[ $(stat -c %u "$work/runtime/mirvane.socket") == $(id -u) ]] || fail "the socket is not the user's"

cli --show
[[ $status == 0 && -z $out$err ]] || fail "--show: $status $out $err"
wait_until shown || fail "--show did not show the window"
main=$(top_windows Mirvane)

# A bare start while one runs ends silently with 0 and changes nothing.
cli
[[ $status == 0 && -z $out$err ]] || fail "a bare second start: $status $out $err"
[[ $(top_windows Mirvane) == "$main" ]] || fail "a bare second start changed the windows"

cli --hide
[[ $status == 0 ]] || fail "--hide: $status $err"
wait_until eval '! shown' || fail "--hide did not hide the window"
cli --toggle
wait_until shown || fail "--toggle did not show the hidden window"
cli --toggle
wait_until eval '! shown' || fail "--toggle did not hide the shown window"
cli --show
wait_until shown || fail "--show did not show the window again"

# --capture: the capture window covers the screen; a drag ends it and puts
# the dragged pixels on the clipboard.
cli --capture
[[ $status == 0 ]] || fail "--capture: $status $err"
wait_until window_at CaptureRectForm "0 0 640 480" >/dev/null || fail "--capture opened no capture window"
xdotool mousemove 300 200 mousedown 1 mousemove 320 215 mousemove 340 230 mouseup 1
wait_until eval '[[ -z $(top_windows CaptureRectForm) ]]' || fail "the capture did not end"
has_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
wait_until has_png || fail "the capture put no picture on the clipboard"

cli --clipboard
[[ $status == 0 ]] || fail "--clipboard: $status $err"
wait_for_window Presse-Papier
"$close_request" "$(top_windows Presse-Papier)" || fail "no close request could be sent to the viewer"
wait_until eval '[[ -z $(top_windows Presse-Papier) ]]' || fail "the viewer did not close"

cli --loupe
[[ $status == 0 ]] || fail "--loupe: $status $err"
wait_for_window Loupe
"$close_request" "$(top_windows Loupe)" || fail "no close request could be sent to the loupe"
wait_until eval '[[ -z $(top_windows Loupe) ]]' || fail "the loupe did not close"

# A socket that another user owns is not spoken to (root can make one).
if [[ $(id -u) == 0 ]]; then
    chown 65534 "$work/runtime/mirvane.socket"
    cli --hide
    [[ $status == 1 && $err == *"appartient à un autre utilisateur"* ]] || fail "foreign socket: $status $err"
    shown || fail "a command reached the instance through a foreign socket"
    chown 0 "$work/runtime/mirvane.socket"
fi

# --quit saves and ends the instance with 0.
rm -f "$app/mirvane.ini"
cli --quit
[[ $status == 0 ]] || fail "--quit: $status $err"
for _ in $(seq 200); do running || break; sleep 0.05; done
running && fail "--quit did not end the instance"
wait "$mirvane_pid"
code=$?
[[ $code == 0 ]] || fail "the instance ended with $code after --quit"
grep -q '^\[app\]' "$app/mirvane.ini" 2>/dev/null || fail "--quit did not save the configuration"
[[ ! -e $work/runtime/mirvane.socket ]] || fail "the socket was left behind"

echo "PASS: bad lines refused with 2, --help, --version, --quit alone, --hide starts in the tray; --show, bare start, --hide, --toggle, --capture, --clipboard, --loupe, foreign socket, --quit"
