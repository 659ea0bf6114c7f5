#!/usr/bin/env bash
# The Debian package: cpack builds it from the install rules, with its
# dependencies from shlibdeps; it holds the program, the menu entry, the
# icons, the metainfo, the help, the manual page and the Debian documents;
# desktop-file-validate and appstreamcli accept them and lintian finds no
# error. Unpacked into a clean prefix, the installed mirvane finds all its
# libraries, shows its window, docks its tray icon, opens its installed help
# from "Aide", and --quit saves its settings in the user's configuration
# folder, not beside the installed executable.
# Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -u

build=${1:?usage: test_package.sh BUILD_DIR SOURCE_DIR}
source_dir=${2:?usage: test_package.sh BUILD_DIR SOURCE_DIR}

source "$source_dir/tests/x11/lib.sh"
require cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian Xvfb xdotool xwininfo trayer

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || fail "cpack failed"
deb=$(ls "$work"/pkg/mirvane_*.deb 2>/dev/null | head -n 1)
[[ -f $deb ]] || fail "cpack made no package"

# The files, at their places.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents.txt"
for f in /usr/bin/mirvane /usr/share/applications/mirvane.desktop \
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
[[ $depends == *libqt6widgets6* && $depends == *libjpeg* && $depends == *qt6-qpa-plugins* ]] \
    || fail "unexpected dependencies: $depends"
for dep in $(tr ',' '\n' <<<"$depends" | sed 's/|.*//; s/(.*)//'); do
    dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" || fail "dependency $dep is not installed"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "the package could not be unpacked"
cmp -s "$root/usr/share/icons/hicolor/32x32/apps/mirvane.png" "$source_dir/resources/mirvane.png" \
    || fail "the 32x32 icon is not the tray's"
desktop-file-validate "$root/usr/share/applications/mirvane.desktop" >"$work/desktop.log" 2>&1 \
    || fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.mirvane.Mirvane.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$work/appstream.log")"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 \
    || fail "lintian: $(cat "$work/lintian.log")"
if ldd "$root/usr/bin/mirvane" | grep -q "not found"; then fail "missing libraries: $(ldd "$root/usr/bin/mirvane")"; fi
[[ $("$root/usr/bin/mirvane" --version) == "Mirvane $(dpkg-deb -f "$deb" Version)" ]] \
    || fail "the installed mirvane says $("$root/usr/bin/mirvane" --version)"

# The installed program under X, with a notification area. "Aide" goes to
# the desktop's opener, here a stand-in that writes down what it was given.
start_xvfb
start_tray_host
mkdir -p "$work/config" "$work/runtime" "$work/fakebin"
chmod 700 "$work/runtime"
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$work" >"$work/fakebin/xdg-open"
chmod +x "$work/fakebin/xdg-open"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work" PATH="$work/fakebin:$PATH"
"$root/usr/bin/mirvane" >"$work/mirvane.out" 2>"$work/mirvane.err" &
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

"$root/usr/bin/mirvane" --quit || fail "--quit failed"
wait "$mirvane_pid" || fail "the installed mirvane ended with $?"
[[ -f $work/config/mirvane/mirvane.ini ]] || fail "no settings in the user's configuration folder"
[[ ! -e $root/usr/bin/mirvane.ini ]] || fail "settings were written beside the installed executable"

echo "PASS: $(basename "$deb"), lintian and validators clean, installed copy runs, docks, opens its help, saves in ~/.config"
