#!/usr/bin/env bash
# The folders vantrel-cli uses: everything beside it when it runs from its own folder; the
# shared data of its prefix and the user's music and cache folders when it is installed there,
# whether or not it may write its own folder; and a stored music folder over both.
set -euo pipefail
cli=$1
languages=$2
[[ -x $cli ]] || { echo "skipped: $cli not built"; exit 77; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
value() { sed -n "s/^$1\t//p" <<<"$2"; }

home=$root/home
mkdir -p "$home/.config"
printf 'XDG_MUSIC_DIR="$HOME/Musik"\n' >"$home/.config/user-dirs.dirs"
run() { env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" "$@"; }

# Installed under a prefix: data from <prefix>/share/vantrel, music and temporary files in
# the user's folders, nothing written beside the executable even though it could be.
mkdir -p "$root/usr/bin" "$root/usr/share/vantrel"
cp "$cli" "$root/usr/bin/"
cp -r "$languages" "$root/usr/share/vantrel/Language"
info=$(run "$root/usr/bin/vantrel-cli" info)
[[ $(value "Data folder" "$info") == "$root/usr/share/vantrel" ]] || fail "data folder: $info"
[[ $(value MusicDir "$info") == "$home/Musik/Vantrel/" ]] || fail "music folder: $info"
[[ $(value "Temp folder" "$info") == "$home/.cache/vantrel/Temp/" ]] || fail "temp folder: $info"
[[ $(value Language "$info") == "English ($root/usr/share/vantrel/Language/English.ini)" ]] ||
    fail "language file: $info"
info=$(run env XDG_CACHE_HOME="$root/cache" "$root/usr/bin/vantrel-cli" info)
[[ $(value "Temp folder" "$info") == "$root/cache/vantrel/Temp/" ]] || fail "XDG_CACHE_HOME: $info"
[[ $(ls -A "$root/usr/bin") == vantrel-cli ]] || fail "written beside the executable: $(ls -A "$root/usr/bin")"

# A stored music folder wins.
mkdir -p "$home/.config/vantrel"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Vantrel]\r\n"MusicDir"="/srv/songs/"\r\n' \
    >"$home/.config/vantrel/HKEY_LOCAL_MACHINE.reg"
info=$(run "$root/usr/bin/vantrel-cli" info)
[[ $(value MusicDir "$info") == "/srv/songs/" ]] || fail "stored music folder: $info"
rm -r "$home/.config/vantrel"

# Its own folder: Language/ beside the executable keeps everything there.
mkdir -p "$root/own"
cp "$cli" "$root/own/"
cp -r "$languages" "$root/own/Language"
info=$(run "$root/own/vantrel-cli" info)
[[ $(value "Data folder" "$info") == "$root/own" ]] || fail "own data folder: $info"
[[ $(value MusicDir "$info") == "$root/own/Music/" ]] || fail "own music folder: $info"
[[ $(value "Temp folder" "$info") == "$root/own/Temp/" ]] || fail "own temp folder: $info"
echo "vantrel-cli folders: ok"
