#!/usr/bin/env bash
# Installs the Debian 12 packages Mirvane needs to build, run and test.
# Uses sudo only when not root; installs only what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config qt6-base-dev libpipewire-0.3-dev libglib2.0-dev libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-dev libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev fonts-liberation xdg-utils adwaita-icon-theme qt6-translations-l10n
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick trayer icewm liblnk-utils
  xserver-xorg-core xserver-xorg-video-dummy
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream lintian
  qt6-wayland libwayland-dev sway swaybg dbus-daemon dbus-bin libglib2.0-bin pipewire wireplumber xdg-desktop-portal
  xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim wl-clipboard jq
  at-spi2-core python3-pyatspi
  gnome-shell gnome-shell-extension-appindicator xdg-desktop-portal-gnome gnome-settings-daemon python3-gi
  kwin-wayland kwin-x11 plasma-workspace plasma-desktop qtwayland5 xdg-desktop-portal-kde qml-module-org-kde-pipewire
)
if [ "${1:-}" = "--run-only" ]; then
  packages=(g++ cmake ninja-build pkg-config qt6-base-dev libpipewire-0.3-dev libglib2.0-dev libjpeg-dev libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev fonts-liberation
            xdg-utils adwaita-icon-theme qt6-translations-l10n xvfb xauth x11-utils x11-xserver-utils imagemagick trayer
            qt6-wayland)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
