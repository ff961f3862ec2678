#!/usr/bin/env bash
# vantrel-cli's options and exit codes as curl and wget have them (--opt=value and --opt value,
# -- ends the options, -V, the unknown option named), its help and version, and a manual page
# that names every command, the exit codes and the result lines.
set -uo pipefail
cli=$1
man_page=$2
version=$3
# Builds that make only the core tests (the sanitizer runs) skip this check.
[[ -x $cli ]] || { echo "skipped: $cli not built"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME= XDG_CACHE_HOME=

# Expected exit status, a text standard error must hold (empty: nothing asked), the arguments.
# None of these reaches a network: every usage error is found before anything starts.
while IFS='|' read -r expected message args; do
    eval "set -- $args"
    stderr=$("$cli" "$@" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq $expected ]] || fail "vantrel-cli $args: exit $status, expected $expected"
    [[ $stderr == *"$message"* ]] || fail "vantrel-cli $args: stderr lacks \"$message\": $stderr"
    if [[ $expected -eq 2 && $stderr != *"Try 'vantrel-cli"*"--help'."* ]]; then
        fail "vantrel-cli $args: no pointer to the help: $stderr"
    fi
done <<'CASES'
0||--help
0||-h
0||--version
0||-V
0||help download
0||search --help
0||search -h
0||download --help
0||download --dir=x --help
0||links --help
0||info --help
0||info
0||info --
2|unknown command 'nosuch'|help nosuch
2|unknown command 'nosuch'|nosuch
2|unknown option '--nosuch'|--nosuch
2|unknown option '-x'|-x
2|info: 'extra' names no .mp3 file|info extra
2|info: '--help' names no .mp3 file|info -- --help
2|info: unexpected argument 'b.mp3'|info http://127.0.0.1:9/a.mp3 b.mp3
2|info: unknown option '--dir'|info --dir x
2|search: ARTIST and SONG expected, 0 given|search
2|search: ARTIST and SONG expected, 1 given|search onlyone
2|search: ARTIST and SONG expected, 3 given|search a b c
2|search: unknown option '--nosuch'|search --nosuch artist song
2|search: unknown option '--site3'|search --site3=http://127.0.0.1:9/ artist song
2|search: unknown option '-s'|search -s artist song
2|search: option '--site1' needs a value|search artist song --site1
2|links: one URL expected, 0 given|links
2|links: one URL expected, 2 given|links one two
2|download: no URL given|download
2|download: no URL given|download --replace --dir /tmp
2|download: no URL given|download --dir=/tmp --
2|download: unknown option '--nosuch'|download --nosuch http://127.0.0.1:9/a.mp3
2|download: option '--replace' takes no value|download --replace=yes http://127.0.0.1:9/a.mp3
2|download: option '--dir' is empty|download --dir= http://127.0.0.1:9/a.mp3
2|download: option '--dir' is empty|download --dir '' http://127.0.0.1:9/a.mp3
2|download: option '--dir' needs a value|download http://127.0.0.1:9/a.mp3 --dir
2|download: option '--max-parallel' takes a number from 1 to 500, not '0'|download --max-parallel 0 http://127.0.0.1:9/a.mp3
2|download: option '--max-parallel' takes a number from 1 to 500, not '501'|download --max-parallel=501 http://127.0.0.1:9/a.mp3
2|download: option '--max-parallel' takes a number from 1 to 500, not '2x'|download --max-parallel 2x http://127.0.0.1:9/a.mp3
2|download: option '--max-parallel' takes a number from 1 to 500, not ''|download --max-parallel= http://127.0.0.1:9/a.mp3
2|download: option '--max-parallel' needs a value|download http://127.0.0.1:9/a.mp3 --max-parallel
2|download: option '--limit-rate' takes bytes a second (as 200K or 1.5M), not '5X'|download --limit-rate 5X http://127.0.0.1:9/a.mp3
2|download: option '--limit-rate' takes bytes a second (as 200K or 1.5M), not '-1'|download --limit-rate=-1 http://127.0.0.1:9/a.mp3
2|download: option '--limit-rate' takes bytes a second (as 200K or 1.5M), not '1.5MB'|download --limit-rate 1.5MB http://127.0.0.1:9/a.mp3
2|download: option '-i' needs a value|download -i
2|download: option '--input-file' needs a value|download --input-file
2|download: unknown option '-j'|download -j list http://127.0.0.1:9/a.mp3
2|download: unknown option '-ilist'|download -ilist
2|download: no URL given|download -i /dev/null
1|download: the address list could not be read: /nonexistent/list|download -i /nonexistent/list http://127.0.0.1:9/a.mp3
2|links: one BASE_URL expected with --page, 0 given|links --page -
2|links: option '--content-type' needs a value|links --page - http://h/ --content-type
1|the page could not be read|links --page /nonexistent/page.html http://h/
0||engines --help
2|engines: unknown change 'nosuch'|engines nosuch
2|engines: add NAME TEMPLATE expected|engines add onlyname
2|engines: remove NAME expected|engines remove
2|engines: enable NAME expected|engines enable a b
CASES

[[ $("$cli" --version) == "vantrel-cli $version" ]] || fail "--version: $("$cli" --version)"
[[ $("$cli" -V) == "vantrel-cli $version" ]] || fail "-V: $("$cli" -V)"
help=$("$cli" --help 2>/dev/null)
grep -q '^  2 ' <<<"$help" || fail "--help lists no exit codes: $help"
[[ -z $("$cli" --help 2>&1 >/dev/null) ]] || fail "--help writes to stderr"

page_links=$(printf '<a href=a.mp3>\n<!-- <a href=c.mp3> --><a href=b.html><A HREF=/d.MP3>' |
    "$cli" links --page - http://h.example/x/)
[[ $page_links == $'http://h.example/x/a.mp3\nhttp://h.example/d.MP3' ]] ||
    fail "links --page from standard input: $page_links"

commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z]\+\) .*/\1/p' <<<"$help")
[[ $(wc -w <<<"$commands") -eq 5 ]] || fail "five commands expected in --help: $commands"
for command in $commands; do
    "$cli" "$command" --help | grep -q "^usage: vantrel-cli $command" ||
        fail "$command --help has no usage line"
    grep -qE "^(\\\\fB|\.BI? )$command\b" "$man_page" || fail "the manual page lacks $command"
done

warnings=$(groff -man -ww -z "$man_page" 2>&1)
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"
for status in 0 1 2; do
    grep -qx ".B $status" "$man_page" || fail "the manual page lacks exit status $status"
done
for section in EXAMPLES "OUTPUT FORMAT"; do
    grep -qx ".SH \"\\?$section\"\\?" "$man_page" || fail "the manual page lacks $section"
done

[[ $failures -eq 0 ]] && echo "vantrel-cli usage: ok"
exit $((failures > 0))
