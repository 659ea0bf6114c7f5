# A headless GNOME Shell session for the scripts that run one (the GNOME
# session test, the Wayland loupe's benchmark), sourced after lib.sh, inside
# the session (enter_desktop_session). start_gnome PICTURE [EXTENSION...]:
# GNOME's portals, PipeWire and WirePlumber, the shell on one 1280x800
# monitor showing PICTURE, with EXTENSIONS on besides the test's own (which
# opens Eval), and the driver (gnome_driver.py, next to this file) for
# `drive` and `js`.

start_gnome() {
    local picture=$1 extensions="'unsafe@mirvane.test'" name
    shift
    for name in "$@"; do extensions="'$name',$extensions"; done
    export XDG_CURRENT_DESKTOP=GNOME
    # GNOME's portals only, as on a GNOME desktop: where another desktop's are
    # installed too, the portal would hand it what GNOME lacks (global shortcuts).
    export XDG_DESKTOP_PORTAL_DIR="$work/portals"
    mkdir -p "$XDG_DESKTOP_PORTAL_DIR"
    cp /usr/share/xdg-desktop-portal/portals/{gnome,gnome-shell,gtk}.portal "$XDG_DESKTOP_PORTAL_DIR" 2>/dev/null
    session_environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE DBUS_SYSTEM_BUS_ADDRESS XDG_DESKTOP_PORTAL_DIR

    # An extension that lets the script look inside the shell: a plain
    # script up to GNOME 44, an ES module from 45 on.
    local extension="$XDG_DATA_HOME/gnome-shell/extensions/unsafe@mirvane.test"
    mkdir -p "$extension"
    gnome_version=$(gnome-shell --version | grep -o '[0-9]*' | head -n 1)
    printf '{"uuid": "unsafe@mirvane.test", "name": "Test access", "description": "Eval for tests",
  "shell-version": ["%s"]}\n' "$gnome_version" >"$extension/metadata.json"
    if (( gnome_version < 45 )); then
        printf 'function init() {\n  return { enable() { global.context.unsafe_mode = true; },\n           disable() { global.context.unsafe_mode = false; } };\n}\n' \
            >"$extension/extension.js"
    else
        printf '%s\n' 'import {Extension} from "resource:///org/gnome/shell/extensions/extension.js";' \
            'export default class Unsafe extends Extension {' \
            '    enable() { global.context.unsafe_mode = true; }' \
            '    disable() { global.context.unsafe_mode = false; }' \
            '}' >"$extension/extension.js"
    fi
    local settings=(
        "org.gnome.shell disable-user-extensions false"
        "org.gnome.shell enabled-extensions [$extensions]"
        "org.gnome.shell welcome-dialog-last-shown-version '999'"
        "org.gnome.desktop.session idle-delay 0"
        "org.gnome.desktop.screensaver lock-enabled false"
        "org.gnome.desktop.background picture-uri file://$picture"
        "org.gnome.desktop.background picture-uri-dark file://$picture"
        "org.gnome.desktop.background picture-options centered"
    )
    local setting schema key value
    for setting in "${settings[@]}"; do
        read -r schema key value <<<"$setting"
        gsettings set "$schema" "$key" "$value" || fail "could not set $schema $key"
    done

    # PipeWire carries shared screens, and its session manager links a
    # reader's stream to them.
    pipewire >"$work/pipewire.log" 2>&1 &
    bg_pids+=($!)
    wait_long test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start"
    wireplumber >"$work/wireplumber.log" 2>&1 &
    bg_pids+=($!)

    shell_up() { [[ -S $XDG_RUNTIME_DIR/wayland-0 ]] && bus_has org.gnome.Shell && bus_has org.gnome.Mutter.RemoteDesktop; }
    start_desktop "GNOME Shell" "$work/shell.log" shell_up \
        gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800
    export WAYLAND_DISPLAY=wayland-0
    session_environment WAYLAND_DISPLAY

    note "shell up; driver"
    # The driver: pointer, keys and Eval (see gnome_driver.py).
    mkfifo "$work/driver.in" "$work/driver.out"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/gnome_driver.py" <"$work/driver.in" >"$work/driver.out" \
        2>"$work/driver.err" &
    bg_pids+=($!)
    exec 6>"$work/driver.in" 7<"$work/driver.out"
    read -r -t 120 answer <&7 && [[ $answer == ready ]] || fail "the remote desktop session did not start"
    wait_long js 1 >/dev/null || fail "the shell does not answer Eval (the test extension is off)"
    # The shell opens its overview as it starts, and drops a hide asked while
    # that is still under way (a loaded machine): asked again until it holds.
    wait_for 45 eval 'js "Main.overview.hide()" >/dev/null; [[ $(js "Main.overview.visible") == false ]]' \
        || fail "the overview stays open"
    # The seat has a keyboard once a key went through it (wl-paste needs one).
    drive key 0xffe1
}

# start_plain_gnome: the shell on a plain wallpaper, nothing else to see.
start_plain_gnome() {
    convert -size 1280x800 xc:'#4a6070' "$work/plain.png" || fail "the wallpaper could not be made"
    start_gnome "$work/plain.png"
}

# drive COMMAND: one command of gnome_driver.py, done.
drive() {
    echo "$*" >&6
    IFS= read -r -t 120 answer <&7 || fail "the driver did not answer '$*'"
    [[ $answer != error* ]] || fail "the driver could not do '$*': $answer"
}
# js CODE: the value of CODE in the shell, as JSON.
js() {
    local code="$*"
    echo "eval ${code//$'\n'/ }" >&6
    local reply
    IFS= read -r -t 120 reply <&7 || fail "the driver did not answer an eval"
    [[ $reply == "= "* ]] || return 1
    echo "${reply#= }"
}

# Windows as the shell sees them: "TITLE X Y W H" per line, frame included.
windows() {
    js 'global.get_window_actors().map(a => { const w = a.meta_window, r = w.get_frame_rect();
        return [w.get_title(), r.x, r.y, r.width, r.height].join(" "); })' | jq -r '.[]'
}
window_line() { windows | grep -m1 "^$1 [0-9-]* [0-9-]* [1-9][0-9]* [1-9][0-9]*\$"; }
window_shown() { [[ -n $(window_line "$1") ]]; }
window_gone() { [[ -z $(window_line "$1") ]]; }
window_size() { window_line "$1" | awk '{ print $(NF-1) "x" $NF }'; }
# close_window TITLE: as its title bar's close button would.
close_window() {
    js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === \"$1\")
        .forEach(w => w.delete(global.get_current_time()))" >/dev/null
}

# shares: how many screen casts Mutter runs.
shares() {
    gdbus introspect --session --dest org.gnome.Mutter.ScreenCast --object-path /org/gnome/Mutter/ScreenCast \
        --recurse | grep -c 'node /org/gnome/Mutter/ScreenCast/Session/'
}
