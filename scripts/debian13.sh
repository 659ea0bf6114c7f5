#!/usr/bin/env bash
# On Debian 12: runs the README's test command again in a Debian 13 root of
# its own, made from the Debian mirror that apt uses here and kept under
# ~/.cache/mirvane/debian13 for later runs (made anew when the package list
# changes). The checkout is bound inside at /mirvane, with build folders of
# the root's own over build/ and build-fuzz/. The root's mounts (/proc, /sys,
# /dev, /dev/pts, /dev/shm, /tmp) and every process the run starts live in a
# mount and PID namespace of the run's own: when the run ends, however it
# ends, nothing stays mounted or running. Uses sudo when not root.
# Usage: scripts/debian13.sh [COMMAND...]   (default: scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd -P)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

cache="${XDG_CACHE_HOME:-$HOME/.cache}/mirvane"
root="$cache/debian13"
# The root's package list is install-deps.sh's: a change makes the root anew.
stamp="$(sha256sum scripts/install-deps.sh | cut -c1-16)"

# The mirror of the host's Debian packages, as apt is set up here.
debian_mirror() {
  local uri
  uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null \
          | awk '$2 == "bookworm" { print $1; exit }')
  [ -n "$uri" ] || uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null \
                           | grep -v security | head -n 1)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  echo "${uri%/}"
}

if [ "$(cat "$root/.mirvane-stamp" 2>/dev/null)" != "$stamp" ]; then
  mirror=$(debian_mirror)
  [ -n "$mirror" ] || { echo "debian13.sh: no Debian mirror found in apt's sources" >&2; exit 1; }
  echo "debian13.sh: making the Debian 13 root in $root"
  $sudo rm -rf "$root" "$root.new"
  mkdir -p "$cache"
  $sudo mmdebstrap --quiet --variant=apt --include=passwd,ca-certificates trixie "$root.new" \
        "deb $mirror trixie main"
  $sudo mv "$root.new" "$root"
  $sudo rm -rf "$cache/debian13-builds"
  echo "$stamp" | $sudo tee "$root/.mirvane-stamp" >/dev/null
fi

shared=$(cd .. && pwd -P)/shared
# Each checkout has build folders of its own in the root.
builds="$cache/debian13-builds/$(echo "$checkout" | sha256sum | cut -c1-12)"
mkdir -p build build-fuzz
$sudo mkdir -p "$builds/build" "$builds/build-fuzz"
[ $# -gt 0 ] || set -- scripts/test.sh
passed=()
for name in CI MIRVANE_FUZZ_SECONDS; do
  [ -n "${!name:-}" ] && passed+=("$name=${!name}")
done

# Inside the namespaces, as root: the mounts, then the command in the root.
$sudo unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
  root=$1 checkout=$2 shared=$3 builds=$4
  shift 4
  mkdir -p "$root/mirvane"
  mount --bind "$checkout" "$root/mirvane"
  mount --bind "$builds/build" "$root/mirvane/build"
  mount --bind "$builds/build-fuzz" "$root/mirvane/build-fuzz"
  if [ -d "$shared" ]; then
    mkdir -p "$root/shared"
    mount --bind "$shared" "$root/shared"
    mount -o remount,bind,ro "$root/shared"
  fi
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
       PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
' debian13 "$root" "$checkout" "$shared" "$builds" env "${passed[@]}" bash -c 'cd /mirvane && exec "$@"' cd "$@"
