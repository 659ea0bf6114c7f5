#!/usr/bin/env bash
# Fails when a file includes a header against the direction of the libraries
# (docs/map.md): each folder may include only from the folders it links to.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder -> the project folders its files may include from, itself included.
declare -A allowed=(
  [platform/formats]="platform/formats"
  [platform/kit]="platform/kit"
  [platform/session]="platform/session platform/kit"
  [platform/desktop]="platform/desktop platform/kit platform/formats"
  [platform/fakes]="platform/fakes platform/desktop platform/kit platform/formats"
  [shell]="shell platform/formats platform/kit"
  [components]="components platform/desktop platform/kit platform/formats"
  [dialogs]="dialogs platform/desktop platform/kit platform/formats"
  [tools]="tools components platform/desktop platform/kit platform/formats"
  [app]="app tools dialogs components shell platform/session platform/desktop platform/kit platform/formats"
)

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -n 's/.*#include "\([^"]*\)".*/\1/p' <<<"${line#*:}")
    case $header in */*) ;; *) continue ;; esac # moc output and local names
    ok=0
    for room in ${allowed[$folder]}; do
      case $header in
        "$room"/*)
          # x11/, wayland/ and gnome/ belong to platform/desktop; other rooms hold no subfolder.
          rest=${header#"$room"/}
          if [[ $rest != */* || $room == platform/desktop ]]; then ok=1; fi ;;
      esac
    done
    if [ $ok -eq 0 ]; then
      echo "$file includes $header against the direction of the libraries"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '#include "' "$folder" | grep -v '^[^:]*/\(x11\|wayland\|gnome\)/[^:]*:[0-9]*:#include "\(x11\|wayland\|gnome\)/' | sed 's/:[0-9]*:/:/')
done
# The fakes live in their own room only.
if grep -rn 'class Fake' platform --include='*.h' --include='*.cpp' | grep -v '^platform/fakes/'; then
  echo "a fake service outside platform/fakes"
  status=1
fi
[ $status -eq 0 ] && echo "layering: every include follows the direction of the libraries"
exit $status
