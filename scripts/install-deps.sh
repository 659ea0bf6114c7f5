#!/usr/bin/env bash
# Installs the Debian packages Mirvane needs to build, run and test, on
# Debian 12 or 13 (a few names differ); any other release is refused.
# Uses sudo only when not root; installs only what is missing.
set -euo pipefail

release=$(. /etc/os-release 2>/dev/null && echo "${ID:-}:${VERSION_ID:-}")
case $release in
  debian:12) clang_rt=libclang-rt-14-dev kde_pipewire=qml-module-org-kde-pipewire
             chroot_maker=mmdebstrap ;; # the Debian 13 root of scripts/debian13.sh
  debian:13) clang_rt=libclang-rt-19-dev kde_pipewire=qml6-module-org-kde-pipewire
             chroot_maker= ;;
  *) echo "install-deps.sh: Mirvane's packages are listed for Debian 12 and 13, not for '$release'." >&2
     exit 1 ;;
esac

packages=(
  g++ cmake ninja-build ccache pkg-config qt6-base-dev qt6-base-private-dev libwayland-dev libpipewire-0.3-dev libglib2.0-dev libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-dev libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev libxcb-xinput-dev fonts-liberation xdg-utils adwaita-icon-theme
  qt6-translations-l10n
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick trayer icewm liblnk-utils
  xserver-xorg-core xserver-xorg-video-dummy
  clang $clang_rt $chroot_maker
  dpkg-dev file desktop-file-utils appstream lintian
  qt6-wayland sway swaybg dbus-daemon dbus-bin libglib2.0-bin pipewire wireplumber xdg-desktop-portal
  xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim wl-clipboard jq
  at-spi2-core python3-pyatspi
  gnome-shell gnome-shell-extension-appindicator xdg-desktop-portal-gnome gnome-settings-daemon python3-gi
  kwin-wayland kwin-x11 plasma-workspace plasma-desktop qtwayland5 xdg-desktop-portal-kde $kde_pipewire
)
if [ "${1:-}" = "--run-only" ]; then
  packages=(g++ cmake ninja-build ccache pkg-config qt6-base-dev qt6-base-private-dev libwayland-dev libpipewire-0.3-dev libglib2.0-dev libjpeg-dev libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev
            libxcb-xinput-dev fonts-liberation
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
