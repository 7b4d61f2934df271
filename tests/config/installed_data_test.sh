#!/usr/bin/env bash
# `cmake --install` into a scratch root with the prefix /usr, as the Debian package is made: the
# program, its four data files, the manual page and the desktop entry go where a Linux system
# looks for them. The installed program, started in an empty folder elsewhere (and through a
# link in yet another folder), reads its settings from the installed share/torvek, and says so
# plainly when they are not there: nothing of the source or build tree is found instead.
set -euo pipefail
build=$1
out=$2
wad=/usr/share/games/doom/freedoom1.wad
rm -rf "$out" && mkdir -p "$out"
[ -f "$wad" ] || { echo "freedoom1.wad is not installed"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset TORVEK_DATA_DIR

DESTDIR="$out/root" cmake --install "$build" --prefix /usr >"$out/install.log" 2>&1 ||
    { cat "$out/install.log"; fail "cmake --install"; }
usr=$out/root/usr
for file in bin/torvek share/torvek/torvek.cfg share/torvek/items.lst share/torvek/walltype.lst \
    share/torvek/special.lst share/torvek/actions.lst share/man/man6/torvek.6.gz share/applications/torvek.desktop; do
    [ -f "$usr/$file" ] || { find "$out/root"; fail "usr/$file was not installed"; }
done
[ -x "$usr/bin/torvek" ] || fail "the installed program cannot be run"

# The manual page: well-formed, of this version, and naming every switch, file and variable.
version=$("$usr/bin/torvek" --version)
manual=$(zcat "$usr/share/man/man6/torvek.6.gz")
warnings=$(echo "$manual" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the manual page has formatting warnings: $warnings"
echo "$manual" | head -n 1 | grep -qF ".TH TORVEK 6 \"2026\" \"$version\"" ||
    fail "the manual page is not of '$version': $(echo "$manual" | head -n 1)"
text=$(echo "$manual" | groff -man -Tascii 2>/dev/null | sed 's/.\x08//g')
for word in /v /b /s /t --help --version DOOMWADDIR DOOMWADPATH TORVEK_ENGINE torvek.cfg items.lst \
    walltype.lst special.lst .tvk .wad-journal START.tvk BACKUP.tvk QUIT.tvk CRASH.tvk wheel; do
    grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention $word"
done

# The page as man shows it: its footer names this version, never a placeholder the build left.
command -v man >/dev/null || fail "man is not installed (Debian package man-db)"
page="$usr/share/man/man6/torvek.6.gz"
shown=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l cannot show the installed page: $shown"
footer=$(grep -v '^[[:space:]]*$' <<<"$shown" | tail -n 1)
grep -qF "$version" <<<"$footer" || fail "the page's footer does not name '$version': $footer"
! grep -q '@' <<<"$footer" || fail "the page's footer holds a placeholder: $footer"
# `man torvek` finds it by name: through MANPATH, and with the installed bin folder on PATH as man
# finds the pages of any prefix (`cmake --install build --prefix ~/.local` with ~/.local/bin on PATH).
found=$(MANPATH="$usr/share/man" man -w torvek 2>&1) || fail "man -w torvek finds nothing in $usr/share/man: $found"
[ "$found" = "$page" ] || fail "man -w torvek finds '$found', not the installed $page"
found=$(env -u MANPATH PATH="$usr/bin:$PATH" man -w torvek 2>&1) || fail "with $usr/bin on PATH man finds no torvek: $found"
[ "$found" = "$page" ] || fail "with $usr/bin on PATH man finds '$found', not $page"
MANWIDTH=80 MANPATH="$usr/share/man" man 6 torvek 2>/dev/null | grep -q 'interactive level editor for DOOM' ||
    fail "man 6 torvek does not show the page"

desktop=$usr/share/applications/torvek.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Terminal=true' "$desktop" || fail "the desktop entry does not start a terminal"
grep -q '^Exec=.*torvek' "$desktop" || fail "the desktop entry does not run torvek"

# The backup run needs a display: the mouse driver looks for one before anything else.
. "$(dirname "$0")/../support/xvfb_display.sh"
startxvfb 441 490
backuprun() {  # $1 the program, $2 a fresh folder to run in
    mkdir -p "$2"
    cp "$wad" "$2/freedoom1.wad"
    chmod u+w "$2/freedoom1.wad"
    (cd "$2" && "$1" /b freedoom1.wad >backup.log 2>&1)
}
backuprun "$usr/bin/torvek" "$out/anywhere" || { cat "$out/anywhere/backup.log"; fail "the backup run failed"; }
[ -s "$out/anywhere/E1M1.tvk" ] && [ -s "$out/anywhere/E4M9.tvk" ] ||
    fail "the backup run wrote no E1M1.tvk ... E4M9.tvk"

mkdir -p "$out/links"
ln -s "$usr/bin/torvek" "$out/links/torvek"
backuprun "$out/links/torvek" "$out/linked" || { cat "$out/linked/backup.log"; fail "the run through a link failed"; }
[ -s "$out/linked/E1M1.tvk" ] || fail "the run through a link wrote no E1M1.tvk"

# Without the installed torvek.cfg nothing else stands in for it.
mv "$usr/share/torvek/torvek.cfg" "$out/torvek.cfg.away"
if backuprun "$usr/bin/torvek" "$out/without"; then fail "the run without torvek.cfg went on"; fi
grep -qF "Error opening config file.  Make sure its there." "$out/without/backup.log" ||
    { cat "$out/without/backup.log"; fail "the run without torvek.cfg did not say so"; }
[ ! -e "$out/without/E1M1.tvk" ] || fail "the run without torvek.cfg wrote change files"
echo "installed: program, data, manual page and desktop entry in place; the data found from anywhere"
