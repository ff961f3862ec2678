#!/usr/bin/env bash
# vantrel-cli's help, version and exit codes, and a manual page that names every command.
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

# Expected exit status, then the arguments.
while IFS='|' read -r expected args; do
    eval "set -- $args"
    "$cli" "$@" >/dev/null 2>&1
    status=$?
    [[ $status -eq $expected ]] || fail "vantrel-cli $args: exit $status, expected $expected"
done <<'CASES'
0|--help
0|-h
0|--version
0|help download
0|search --help
0|download --help
0|links --help
0|info --help
0|info
2|help nosuch
2|nosuch
2|--nosuch
2|info extra
2|search
2|search onlyone
2|search --nosuch artist song
2|search artist song --site1
2|links
2|links one two
2|download
2|download --nosuch http://127.0.0.1:9/a.mp3
0|engines --help
2|engines nosuch
2|engines add onlyname
2|engines remove
2|engines enable a b
CASES

[[ $("$cli" --version) == "vantrel-cli $version" ]] || fail "--version: $("$cli" --version)"
help=$("$cli" --help 2>/dev/null)
grep -q '^  2 ' <<<"$help" || fail "--help lists no exit codes: $help"
[[ -z $("$cli" --help 2>&1 >/dev/null) ]] || fail "--help writes to stderr"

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

[[ $failures -eq 0 ]] && echo "vantrel-cli usage: ok"
exit $((failures > 0))
