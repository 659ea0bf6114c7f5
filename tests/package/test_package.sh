#!/usr/bin/env bash
# The Debian package: cpack builds it from the install rules, with its
# dependencies from shlibdeps; it holds the program, the menu entry, the
# icons, the metainfo, the help, the manual page and the Debian documents;
# desktop-file-validate and appstreamcli accept them and lintian finds no
# error. It depends on Qt's French texts: apt, installing it without the
# recommended packages on this machine less the one that holds Qt's French
# catalogue, brings that one in. Unpacked into a clean prefix, the installed
# mirvane finds all its libraries; started as its menu entry's Exec line
# says, it shows its window, docks its tray icon, opens its installed help
# from "Aide" and Qt's colour dialog in French; hidden, a bare start leaves
# it hidden and the entry's Exec line shows it again; --quit saves its
# settings in the user's configuration folder, not beside the installed
# executable.
# Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -u

build=${1:?usage: test_package.sh BUILD_DIR SOURCE_DIR}
source_dir=${2:?usage: test_package.sh BUILD_DIR SOURCE_DIR}

source "$source_dir/tests/x11/lib.sh"
require cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian Xvfb xdotool xwininfo trayer \
    qtpaths6 apt-get apt-cache perl

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || fail "cpack failed"
deb=$(ls "$work"/pkg/mirvane_*.deb 2>/dev/null | head -n 1)
[[ -f $deb ]] || fail "cpack made no package"

# The files, at their places.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents.txt"
for f in /usr/bin/mirvane /usr/share/applications/example.mirvane.Mirvane.desktop \
         /usr/share/metainfo/example.mirvane.Mirvane.metainfo.xml /usr/share/mirvane/mirvane.html \
         /usr/share/man/man1/mirvane.1.gz /usr/share/doc/mirvane/copyright /usr/share/doc/mirvane/changelog.gz; do
    grep -qx "$f" "$work/contents.txt" || fail "the package lacks $f"
done
for n in 16 22 24 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${n}x${n}/apps/mirvane.png" "$work/contents.txt" || fail "no ${n}x${n} icon"
done

# Dependencies: libraries found by shlibdeps, the platform plugin added,
# and every one of them present here.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libjpeg* && $depends == *libglib2.0-0* && $depends == *qt6-qpa-plugins* ]] \
    || fail "unexpected dependencies: $depends"
for dep in $(tr ',' '\n' <<<"$depends" | sed 's/|.*//; s/(.*)//'); do
    dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" || fail "dependency $dep is not installed"
done

# Qt's French catalogue comes with the package even without the recommended
# ones: apt, simulating `apt-get install --no-install-recommends` on this
# machine's package list less the package that holds the catalogue, installs
# that package too.
catalogue=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null)/qtbase_fr.qm
[[ -f $catalogue ]] || fail "Qt's French catalogue $catalogue is not installed"
holder=$(dpkg-query -S "$catalogue" 2>/dev/null | sed 's/:.*//')
[[ -n $holder ]] || fail "no package holds $catalogue"
if [[ -n $(apt-cache policy "$holder" 2>/dev/null | awk '/Candidate:/ && $2 != "(none)"') ]]; then
    # Those that depend on it go too (an installed Mirvane among them).
    HOLDER=$holder perl -00 -ne 'print unless /^Package: \Q$ENV{HOLDER}\E\n/m
        || /^(Pre-)?Depends:.*(^|[ ,|])\Q$ENV{HOLDER}\E([ ,|(:]|$)/m' /var/lib/dpkg/status >"$work/status"
    apt-get install --simulate --no-install-recommends -o Dir::State::status="$work/status" \
        -o Debug::NoLocking=1 "$deb" >"$work/apt.log" 2>&1 || fail "apt could not install the package: $(cat "$work/apt.log")"
    grep -q "^Inst $holder " "$work/apt.log" \
        || fail "installed without its recommendations, the package leaves out $holder: $(cat "$work/apt.log")"
    french="brought in by apt without recommendations"
else
    # No package list to install from: the dependency itself.
    tr ',' '\n' <<<"$depends" | sed 's/|.*//; s/(.*)//; s/ //g' | grep -qx "$holder" \
        || fail "the package does not depend on $holder: $depends"
    french="a dependency (apt has no list to install from)"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "the package could not be unpacked"
cmp -s "$root/usr/share/icons/hicolor/32x32/apps/mirvane.png" "$source_dir/resources/mirvane.png" \
    || fail "the 32x32 icon is not the tray's"
desktop-file-validate "$root/usr/share/applications/example.mirvane.Mirvane.desktop" >"$work/desktop.log" 2>&1 \
    || fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.mirvane.Mirvane.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$work/appstream.log")"
TMPDIR=$work lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 \
    || fail "lintian: $(cat "$work/lintian.log")"
if ldd "$root/usr/bin/mirvane" | grep -q "not found"; then fail "missing libraries: $(ldd "$root/usr/bin/mirvane")"; fi
[[ $("$root/usr/bin/mirvane" --version) == "Mirvane $(dpkg-deb -f "$deb" Version)" ]] \
    || fail "the installed mirvane says $("$root/usr/bin/mirvane" --version)"

# The installed program under X, with a notification area. "Aide" goes to
# the desktop's opener, here a stand-in that writes down what it was given.
# The installed mirvane is the one on the PATH, as for the desktop.
start_xvfb
start_tray_host
mkdir -p "$work/config" "$work/runtime" "$work/fakebin"
chmod 700 "$work/runtime"
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$work" >"$work/fakebin/xdg-open"
chmod +x "$work/fakebin/xdg-open"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work" PATH="$work/fakebin:$root/usr/bin:$PATH"

# The menu entry's command, run as a desktop runs it (its field codes, none
# here, dropped).
entry_exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.mirvane.Mirvane.desktop" | head -n 1)
read -ra entry_words <<<"${entry_exec//%[a-zA-Z]/}"
[[ ${entry_words[0]} == mirvane ]] || fail "the menu entry runs '$entry_exec'"
main_shown() { [[ -n $(top_windows Mirvane) ]]; }

# With none running, the entry starts Mirvane with its window shown.
"${entry_words[@]}" >"$work/mirvane.out" 2>"$work/mirvane.err" &
mirvane_pid=$!
bg_pids+=("$mirvane_pid")
wait_for_window Mirvane
wait_until docked_icon Mirvane >/dev/null || fail "the installed mirvane's icon never docked"
read -r ix iy iw ih < <(docked_icon Mirvane)
icon_x=$((ix + iw / 2)) icon_y=$((iy + ih / 2))

# "Aide" is the second item from the bottom.
tray_menu 3 Up Up Return
wait_until test -s "$work/opened.txt" || fail "Aide opened nothing"
[[ $(cat "$work/opened.txt") == *"$root/usr/share/mirvane/mirvane.html" ]] \
    || fail "Aide opened $(cat "$work/opened.txt")"

# "Couleur du fond" (Options, from the bottom: Quitter, Aide, A propos...,
# Configuration, Options): Qt's own dialog, in French from Qt's catalogue.
tray_menu 3 Up Up Up Up Up Right Down Return
wait_until has_top_window "Sélectionner une couleur" \
    || fail "Qt's colour dialog is not in French: $(xwininfo -root -children | grep -v '(has no name)' | tail -n +6)"
focus_window "$(top_windows "Sélectionner une couleur" | head -n 1)"
xdotool key Escape
wait_until eval '! has_top_window "Sélectionner une couleur"' || fail "the colour dialog did not close"

# Hidden, it stays hidden at a bare start (which ends silently); the entry
# shows it again.
mirvane --hide || fail "--hide failed"
wait_until eval '! main_shown' || fail "--hide did not hide the window"
bare=$(mirvane 2>&1) || fail "a bare second start ended with $?: $bare"
[[ -z $bare ]] || fail "a bare second start said: $bare"
main_shown && fail "a bare second start showed the window"
"${entry_words[@]}" || fail "the menu entry's command ended with $?"
wait_until main_shown || fail "the menu entry did not show the running window"
kill -0 "$mirvane_pid" 2>/dev/null || fail "the first mirvane ended"

mirvane --quit || fail "--quit failed"
wait "$mirvane_pid" || fail "the installed mirvane ended with $?"
[[ -f $work/config/mirvane/mirvane.ini ]] || fail "no settings in the user's configuration folder"
[[ ! -e $root/usr/bin/mirvane.ini ]] || fail "settings were written beside the installed executable"

echo "PASS: $(basename "$deb"), lintian and validators clean, Qt's French catalogue $french, installed copy runs" \
     "from its menu entry, docks, opens its help and Qt's dialogs in French; the entry shows the hidden window, a bare start does not; saves in ~/.config"
