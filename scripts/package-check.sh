#!/usr/bin/env bash
# Builds the Debian package from the build folder, installs it on this machine with apt-get,
# runs the installed `torvek --help`, `man torvek` and a backup run of a copy of freedoom1.wad in
# an empty folder, then removes the package and whatever its installation brought in, so the machine's
# packages are as they were. Needs root (or sudo) and a machine without a torvek package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVEK_BUILD_DIR:-$root/build}
wad=/usr/share/games/doom/freedoom1.wad
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

"$root/scripts/install-packages.sh" xvfb freedoom man-db
"$root/scripts/build.sh"
if dpkg-query -W -f='${Status}' torvek 2>/dev/null | grep -q "ok installed"; then
    echo "FAIL: a torvek package is installed already; this check would replace and remove it"
    exit 1
fi

out=$(mktemp -d)
packages() { dpkg-query -W -f='${Package}:${Architecture}\n' | sort; }
packages >"$out/before.txt"
installed=0
cleanup() {
    local status=$?
    stopxvfb
    cd /
    if [ "$installed" = 1 ]; then
        packages >"$out/after.txt"
        # The package, and every package its installation added (none while its libraries are
        # there already, as they are once the program has been built).
        mapfile -t added < <(comm -13 "$out/before.txt" "$out/after.txt")
        DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "${added[@]}" >"$out/purge.log" 2>&1 ||
            { cat "$out/purge.log"; echo "FAIL: the package could not be removed"; status=1; }
        packages >"$out/after.txt"
        cmp -s "$out/before.txt" "$out/after.txt" ||
            { echo "FAIL: the packages differ from before the check"; status=1; }
    fi
    rm -rf "$out"
    exit "$status"
}
. "$root/tests/support/xvfb_display.sh"
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out/package" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/package/torvek_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0; do
    echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep -qxF "$library" ||
        fail "the package does not depend on $library ($depends)"
done

installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >"$out/install.log" 2>&1 ||
    { cat "$out/install.log"; fail "apt-get install of the package"; }
[ "$(command -v torvek)" = /usr/bin/torvek ] || fail "torvek is not /usr/bin/torvek but '$(command -v torvek)'"
for file in /usr/share/torvek/torvek.cfg /usr/share/torvek/items.lst /usr/share/torvek/walltype.lst \
    /usr/share/torvek/special.lst /usr/share/torvek/actions.lst /usr/share/man/man6/torvek.6.gz /usr/share/applications/torvek.desktop; do
    dpkg -S "$file" >/dev/null 2>&1 || fail "$file is not in the package"
done

# The manual page as `man torvek` finds and shows it, its footer naming the installed version.
# dpkg leaves out manual pages on systems set to (path-exclude in /etc/dpkg/dpkg.cfg.d).
[ -f /usr/share/man/man6/torvek.6.gz ] ||
    fail "the package's manual page was not installed: $(grep -rh 'path-exclude.*man' /etc/dpkg/dpkg.cfg.d 2>/dev/null | head -n 1)"
version=$(torvek --version)
[ "$(man -w torvek 2>&1)" = /usr/share/man/man6/torvek.6.gz ] || fail "man -w torvek: $(man -w torvek 2>&1)"
page=$(MANWIDTH=80 man torvek 2>&1) || fail "man torvek: $page"
footer=$(grep -v '^[[:space:]]*$' <<<"$page" | tail -n 1)
grep -qF "$version" <<<"$footer" && ! grep -q '@' <<<"$footer" ||
    fail "the manual page's footer is not of '$version': $footer"

mkdir "$out/run"
cd "$out/run"
torvek --help >help.txt 2>&1 || fail "torvek --help exited with $?"
grep -q '^Usage:' help.txt && grep -q '^/b ' help.txt || { cat help.txt; fail "torvek --help printed no usage"; }

# The backup run needs a display (the mouse driver looks for one), and nothing of this tree:
# its settings come from /usr/share/torvek.
startxvfb 391 440
trap cleanup EXIT  # in place of the server's own: it stops the server too
cp "$wad" freedoom1.wad
chmod u+w freedoom1.wad
env -u TORVEK_DATA_DIR torvek /b freedoom1.wad >backup.log 2>&1 || { cat backup.log; fail "torvek /b exited with an error"; }
grep -q "Error opening config" backup.log && { cat backup.log; fail "the installed program found no torvek.cfg"; }
for episode in 1 2 3 4; do
    for level in 1 2 3 4 5 6 7 8 9; do
        [ -s "E${episode}M${level}.tvk" ] || { ls; fail "the backup run wrote no E${episode}M${level}.tvk"; }
    done
done
echo "package: $(basename "$deb") ($depends) installed, ran --help, man torvek and the backup run of freedoom1.wad, removed"
