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
[[ $(wc -l <<<"$lines") -eq 3 ]] || fail "three default sites expected: $lines"
[[ $(cut -f1,2 <<<"$lines" | tr '\t\n' ' ,') == "on MusicSeek,on ZoekMuziek,off TuneLocker," ]] ||
    fail "default sites: $lines"
[[ ! -e $XDG_CONFIG_HOME/vantrel/search-sites.ini ]] || fail "listing wrote the list"

"$cli" engines add Vault 'http://mp3vault.example/search?q={keywords}' --follow /album/ \
    --home http://mp3vault.example/ || fail "add refused"
"$cli" engines disable musicseek || fail "disable refused"
"$cli" engines remove TuneLocker || fail "remove refused"
got=$("$cli" engines)
[[ $(sed -n 1p <<<"$got" | cut -f1,2) == "off${tab}MusicSeek" ]] || fail "disable: $got"
[[ $(sed -n 3p <<<"$got") == "on${tab}Vault${tab}http://mp3vault.example/search?q={keywords}${tab}start${tab}/album/" ]] ||
    fail "add: $got"
[[ $(wc -l <<<"$got") -eq 3 ]] || fail "remove: $got"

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
2|usage|engines add New 'http://h/{song}' --colour red
CASES
[[ $("$cli" engines | wc -l) -eq 3 ]] || fail "a refused change altered the list"

# A list that cannot be read: the defaults, a note, and the file kept aside.
echo "garbage" >"$XDG_CONFIG_HOME/vantrel/search-sites.ini"
err=$("$cli" engines 2>&1 >/dev/null)
grep -q "search-sites.ini.bad" <<<"$err" || fail "no note of the unreadable list: $err"
[[ $(cat "$XDG_CONFIG_HOME/vantrel/search-sites.ini.bad") == garbage ]] || fail "the list was lost"

# With every site off, a search has nothing to search.
for name in MusicSeek ZoekMuziek; do "$cli" engines disable "$name"; done
err=$("$cli" search abba "" 2>&1 >/dev/null)
[[ $? -eq 1 ]] && grep -q "No search site is switched on" <<<"$err" || fail "search with none on: $err"

[[ $failures -eq 0 ]] && echo "vantrel-cli engines: ok"
exit $((failures > 0))
