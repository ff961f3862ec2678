#!/usr/bin/env bash
# vantrel --help and --version answer and exit without a display and without opening a window,
# and the manual page describes the addresses, the folders and examples.
set -uo pipefail
vantrel=$1
man_page=$2
version=$3
[[ -x $vantrel ]] || { echo "skipped: $vantrel not built"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# No display of any kind: a window that opened would end the program with Qt's error.
bare() { timeout 20 env -i PATH=/usr/bin:/bin HOME=/nonexistent "$vantrel" "$@"; }

for args in --version -V "--version http://127.0.0.1:9/a.mp3"; do
    # shellcheck disable=SC2086
    out=$(bare $args 2>&1)
    [[ $? -eq 0 && $out == "vantrel $version" ]] || fail "vantrel $args: $out"
done
for args in --help -h; do
    out=$(bare $args 2>&1)
    [[ $? -eq 0 && $out == "usage: vantrel [URL...]"* ]] || fail "vantrel $args: $out"
    for folder in settings state temporary music; do
        grep -q "^  $folder " <<<"$out" || fail "vantrel $args names no $folder folder: $out"
    done
done

warnings=$(groff -man -ww -z "$man_page" 2>&1)
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"
for text in '^\.RI \[ URL \.\.\.\]' '^\.SH EXAMPLES' 'XDG_STATE_HOME' 'XDG_CONFIG_HOME' 'XDG_CACHE_HOME' \
    'Music/Vantrel/' '^\.BR \\-V ", " \\-\\-version'; do
    grep -q "$text" "$man_page" || fail "the manual page lacks $text"
done

[[ $failures -eq 0 ]] && echo "vantrel options: ok"
exit $((failures > 0))
