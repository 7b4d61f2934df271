#!/usr/bin/env bash
# Builds TORVEK and starts it on a WAD. Without a WAD name it is Freedoom's freedoom1.wad; a
# name of one of Debian's WADs in /usr/share/games/doom (freedoom1.wad, freedoom2.wad,
# freedm.wad) is copied into a work folder first, so the system copy is never written; any
# other path is a WAD of your own, edited where it is. Arguments before the WAD are switches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh" freedoom freedm zdbsp
"$root/scripts/build.sh"
build=${TORVEK_BUILD_DIR:-$root/build}
work=${TORVEK_WORK_DIR:-$root/work}
switches=("$@")
wad=freedoom1.wad
if [ $# -gt 0 ] && [[ "${!#}" == *.[wW][aA][dD] ]]; then
    wad=${!#}
    switches=("${@:1:$(($# - 1))}")
fi
if [ -f "$wad" ] && [ "$wad" != "$(basename "$wad")" -o ! -f "/usr/share/games/doom/$wad" ]; then
    wad=$(cd "$(dirname "$wad")" && pwd)/$(basename "$wad")
else
    [ -f "/usr/share/games/doom/$wad" ] || { echo "No such WAD: $wad" >&2; exit 1; }
    mkdir -p "$work"
    if [ ! -f "$work/$wad" ]; then
        cp "/usr/share/games/doom/$wad" "$work/$wad"
        chmod u+w "$work/$wad"
    fi
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: run this from a graphical desktop session (DISPLAY is not set)." >&2
fi
mkdir -p "$work"
cd "$work"
exec "$build/src/torvek" "${switches[@]}" "$wad"
