#!/usr/bin/env bash
# vantrel-cli engines: the list of search sites as stored for the user, its changes and the
# usage errors that refuse a bad one.
set -uo pipefail
cli=$1
[[ -x $cli ]] || { echo "skipped: $cli not built"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=
tab=$'\t'

lines=$("$cli" engines)
[[ $(wc -l <<<"$lines") -eq 7 ]] || fail "seven default sites expected: $lines"
[[ $(cut -f1,2 <<<"$lines" | tr '\t\n' ' ,') == "off MusicSeek,off ZoekMuziek,off TuneLocker,on Internet Archive,on Openverse,off Jamendo,on ccMixter," ]] ||
    fail "default sites: $lines"
[[ $(sed -n 6p <<<"$lines") == "off${tab}Jamendo${tab}https://api.jamendo.com${tab}start${tab}${tab}jamendo" ]] ||
    fail "the Jamendo row: $(sed -n 6p <<<"$lines")"
[[ $(sed -n 4p <<<"$lines") == "on${tab}Internet Archive${tab}https://archive.org${tab}start${tab}${tab}archive" ]] ||
    fail "the archive row: $(sed -n 4p <<<"$lines")"
[[ ! -e $XDG_CONFIG_HOME/vantrel/search-sites.ini ]] || fail "listing wrote the list"

"$cli" engines add Vault 'http://mp3vault.example/search?q={keywords}' --follow /album/ \
    --home http://mp3vault.example/ || fail "add refused"
"$cli" engines disable musicseek || fail "disable refused"
"$cli" engines remove TuneLocker || fail "remove refused"
# No test reaches the real services: the default ones go, local stand-ins come.
for name in "Internet Archive" Openverse Jamendo ccMixter; do
    "$cli" engines remove "$name" || fail "remove of $name refused"
done
"$cli" engines add Mirror --archive http://127.0.0.1:9 --home http://127.0.0.1:9/ ||
    fail "add --archive refused"
"$cli" engines add Verse --openverse http://127.0.0.1:9 || fail "add --openverse refused"
"$cli" engines add Jam --jamendo http://127.0.0.1:9 --client-id abc || fail "add --jamendo refused"
"$cli" engines add Mix --ccmixter http://127.0.0.1:9 || fail "add --ccmixter refused"
got=$("$cli" engines)
[[ $(sed -n 1p <<<"$got" | cut -f1,2) == "off${tab}MusicSeek" ]] || fail "disable: $got"
[[ $(sed -n 3p <<<"$got") == "on${tab}Vault${tab}http://mp3vault.example/search?q={keywords}${tab}start${tab}/album/${tab}html" ]] ||
    fail "add: $got"
[[ $(sed -n 4p <<<"$got") == "on${tab}Mirror${tab}http://127.0.0.1:9${tab}start${tab}${tab}archive" ]] ||
    fail "add --archive: $got"
[[ $(sed -n 5,7p <<<"$got" | cut -f2,3,6 | tr '\t\n' ' ,') == "Verse http://127.0.0.1:9 openverse,Jam http://127.0.0.1:9 jamendo,Mix http://127.0.0.1:9 ccmixter," ]] ||
    fail "add of the music libraries: $got"
grep -q "^clientid=abc$" "$XDG_CONFIG_HOME/vantrel/search-sites.ini" || fail "the client id was not kept"
[[ $(wc -l <<<"$got") -eq 7 ]] || fail "remove: $got"

# Expected exit status, then the arguments; the message names the mistake.
while IFS='|' read -r expected message args; do
    eval "set -- $args"
    err=$("$cli" "$@" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq $expected ]] || fail "vantrel-cli $args: exit $status, expected $expected"
    grep -q "$message" <<<"$err" || fail "vantrel-cli $args: '$err' lacks '$message'"
done <<'CASES'
2|already a search site named vault|engines add vault 'http://h/{song}'
2|no search site named Nosuch|engines remove Nosuch
2|no search site named Nosuch|engines enable Nosuch
2|must begin with http|engines add New 'ftp://h/{song}'
2|must hold {artist}|engines add New 'http://h/song'
2|unknown option '--colour'|engines add New 'http://h/{song}' --colour red
2|must begin with http|engines add New --archive archive.org
2|takes no --page-param or --follow|engines add New --archive http://127.0.0.1:9 --follow x
2|only a --jamendo site takes --client-id|engines add New --openverse http://127.0.0.1:9 --client-id x
2|give one of --archive|engines add New --openverse http://127.0.0.1:9 --ccmixter http://127.0.0.1:9
2|must begin with http|engines add New --ccmixter ccmixter.org
2|add NAME --jamendo ROOT expected|engines add New --jamendo http://127.0.0.1:9 extra
2|add NAME TEMPLATE expected|engines add New
2|unknown change 'rename'|engines rename New Old
CASES
[[ $("$cli" engines | wc -l) -eq 7 ]] || fail "a refused change altered the list"

# A list that cannot be read: the defaults, a note, and the file kept aside.
echo "garbage" >"$XDG_CONFIG_HOME/vantrel/search-sites.ini"
err=$("$cli" engines 2>&1 >/dev/null)
grep -q "search-sites.ini.bad" <<<"$err" || fail "no note of the unreadable list: $err"
[[ $(cat "$XDG_CONFIG_HOME/vantrel/search-sites.ini.bad") == garbage ]] || fail "the list was lost"

# With every site off, a search has nothing to search. (The list read from the set-aside file's
# place is the defaults again: the archive and the libraries are switched off before anything is
# searched.)
for name in "Internet Archive" Openverse ccMixter; do "$cli" engines disable "$name"; done
err=$("$cli" search abba "" 2>&1 >/dev/null)
[[ $? -eq 1 ]] && grep -q "No search site is switched on" <<<"$err" || fail "search with none on: $err"

[[ $failures -eq 0 ]] && echo "vantrel-cli engines: ok"
exit $((failures > 0))
