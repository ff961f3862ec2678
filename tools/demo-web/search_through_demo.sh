#!/usr/bin/env bash
# End-to-end check: a search through the demo web, as a proxy for the real site names and
# directly through --site1/--site2, lists every file of every result page of both sites, and
# every file's probe finds it available with the demo's file size.
set -euo pipefail
demo=$1
cli=$2
# Builds that make only the core tests (the sanitizer runs) skip this check.
[[ -x $demo && -x $cli ]] || { echo "skipped: $demo or $cli not built"; exit 77; }

coproc DEMO { exec "$demo" --port 0 --pages 3 --links 4 --file-size 5000; }
config=$(mktemp -d)
trap 'kill "$DEMO_PID" 2>/dev/null || true; wait "$DEMO_PID" 2>/dev/null || true; rm -rf "$config"' EXIT
read -r -t 30 line <&"${DEMO[0]}"
port=${line##*:}
[[ $line == "listening 127.0.0.1:$port" ]] || { echo "unexpected first line: $line"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
# Its own list of sites, whose archive is the demo web's and whose seed sites are on: nothing
# here reaches the real archive or the real music libraries.
export XDG_CONFIG_HOME=$config
for name in "Internet Archive" Openverse Jamendo ccMixter; do "$cli" engines remove "$name"; done
"$cli" engines add "Internet Archive" --archive "http://127.0.0.1:$port"
"$cli" engines enable MusicSeek
"$cli" engines enable ZoekMuziek
# Every row: "Avaliable", the file size, a file name and a URL.
all_available() { ! grep -vqP '^Avaliable\t5000\t[^\t]+\thttp://[^\t]+$' <<<"$1"; }

proxied=$(http_proxy=http://127.0.0.1:$port no_proxy=127.0.0.1 "$cli" search "Pink Floyd" "Money" 2>/dev/null)
[[ $(wc -l <<<"$proxied") -eq 24 ]] || fail "24 rows expected through the proxy: $proxied"
all_available "$proxied" || fail "every row available through the proxy: $proxied"
grep -qxF $'Avaliable\t5000\tPink_Floyd-Money-1-1.mp3\thttp://mp3host1.example/music/Pink_Floyd-Money-1-1.mp3' <<<"$proxied" \
    || fail "first file missing: $proxied"
grep -qF $'\tPink_Floyd-3-2.MP3\thttp://mp3host2.example/music/Pink_Floyd-3-2.MP3' <<<"$proxied" \
    || fail "upper-case link not kept: $proxied"

base=http://127.0.0.1:$port
direct=$(no_proxy='*' "$cli" search --site1 "$base/musicseek.example/index.asp" \
    --site2 "$base/zoekmuziek.example/index.asp" "Pink Floyd" "" 2>/dev/null)
[[ $(wc -l <<<"$direct") -eq 24 ]] || fail "24 rows expected directly: $direct"
all_available "$direct" || fail "every row available directly: $direct"
grep -qF $'\tPink_Floyd-track-2-4.mp3\t'"$base/musicseek.example/mp3/Pink_Floyd-track-2-4.mp3" <<<"$direct" \
    || fail "relative link not resolved: $direct"

links=$(no_proxy='*' "$cli" links "$base/zoekmuziek.example/index.asp?s=x&start=11")
[[ $(grep -c '^http' <<<"$links") -eq 4 ]] || fail "4 links expected: $links"
grep -qxF $'next\t'"$base/zoekmuziek.example/index.asp?s=x&ref=&page=results&resize=&zoektype=&start=21" <<<"$links" \
    || fail "next page: $links"
# The demo archive alone: the files of its items whose name or title holds a song word, one copy
# a track, without the private file, the sample and the dark item, with the sizes the metadata
# gives (no probe), the file list that answered 429 once asked again; downloads go through a
# redirect to the storage path and are checked against the listed md5.
"$cli" engines disable MusicSeek
"$cli" engines disable ZoekMuziek
archive=$(no_proxy='*' "$cli" search "Demo" "scarlet" 2>"$config/notes")
[[ $(wc -l <<<"$archive") -eq 3 ]] || fail "3 archive rows expected: $archive"
grep -qP '^Avaliable\t5000\t01 Scarlet Begonias\.mp3\t\Q'"$base"'/download/demo-live-1977/Disc%201/01%20Scarlet%20Begonias.mp3\E$' <<<"$archive" \
    || fail "archive file with a sub-folder: $archive"
grep -qF 'scarlet_waltz.MP3' <<<"$archive" || fail "the file list asked again after 429: $archive"
grep -qF '02 Scarlet Sun.mp3' <<<"$archive" || fail "the restricted CD's public file: $archive"
grep -qF 'Left out: 1 dark or gone items, 1 private files, 1 samples.' "$config/notes" \
    || fail "what was left out: $(cat "$config/notes")"
grep -qF 'The archive asked us to slow down' "$config/notes" || fail "slow down: $(cat "$config/notes")"
damaged=$(no_proxy='*' "$cli" download --dir "$config/music" \
    "$base/download/demo-live-1977/Disc%201/02%20Fire%20on%20the%20Mountain.mp3" 2>/dev/null) &&
    fail "a damaged copy is not done: $damaged"
grep -qF "the file does not match the archive's checksum" <<<"$damaged" || fail "damaged: $damaged"
[[ ! -e "$config/music/02 Fire on the Mountain.mp3" ]] || fail "a damaged copy left a file"
no_proxy='*' "$cli" download --dir "$config/music" \
    "$base/download/demo-live-1977/Disc%201/01%20Scarlet%20Begonias.mp3" >/dev/null 2>&1 ||
    fail "a copy that matches its md5"
downloaded=$(no_proxy='*' "$cli" download --dir "$config/music" \
    "$base/download/demo-live-1977/Zugabe/Caf%C3%A9%20%C3%9Cber%20Alles.mp3" 2>/dev/null)
[[ $(stat -c %s "$config/music/Café Über Alles.mp3") -eq 5000 ]] ||
    fail "archive download through its redirect: $downloaded"
# The demo's music libraries alone: their MP3 tracks with the sizes the answers give, the
# ccMixter answer's leading zeros read, Jamendo's tracks only with a client id.
"$cli" engines disable "Internet Archive"
"$cli" engines add Openverse --openverse "$base"
"$cli" engines add Jamendo --jamendo "$base" --client-id demo
"$cli" engines add ccMixter --ccmixter "$base"
"$cli" engines add "Jamendo without id" --jamendo "$base"
libraries=$(no_proxy='*' "$cli" search "Demo" "" 2>"$config/notes")
[[ $(wc -l <<<"$libraries") -eq 4 ]] || fail "4 library rows expected: $libraries"
all_available "$libraries" || fail "every library row available: $libraries"
# Jamendo's download address names no file: its track is listed under its artist and title.
for name in Morning_Light Open_Field "Demo Duo - Evening Train" Remix_of_the_Demo; do
    grep -qF $'\t'"$name.mp3"$'\t' <<<"$libraries" || fail "$name missing: $libraries"
done
grep -q "Jamendo asks for a client id" "$config/notes" || fail "no note of the missing id: $(cat "$config/notes")"
echo "demo web search: ok"
