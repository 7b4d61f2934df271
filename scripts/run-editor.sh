#!/usr/bin/env bash
# Builds TORVEK and starts it on Freedoom's freedoom1.wad, copied into a work folder so the
# system copy is never written. Extra arguments (switches) go before the WAD name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh" freedoom
"$root/scripts/build.sh"
build=${TORVEK_BUILD_DIR:-$root/build}
work=${TORVEK_WORK_DIR:-$root/work}
mkdir -p "$work"
if [ ! -f "$work/freedoom1.wad" ]; then
    cp /usr/share/games/doom/freedoom1.wad "$work/freedoom1.wad"
    chmod u+w "$work/freedoom1.wad"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: run this from a graphical desktop session (DISPLAY is not set)." >&2
fi
cd "$work"
exec "$build/src/torvek" "$@" freedoom1.wad
