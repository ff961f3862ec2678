#!/usr/bin/env bash
# The anchor scanner against grep on the same generated 64 MiB result page, in one run.
# usage: bench/anchor_scan.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target anchor_scan_bench >/dev/null
bench=$build/bench/anchor_scan_bench
page=$(mktemp "${TMPDIR:-/tmp}/vantrel-page-XXXXXX.html")
trap 'rm -f "$page"' EXIT

"$bench" --generate "$page" 64
bytes=$(stat -c %s "$page")
cat "$page" >/dev/null  # both read the page from the cache

read -r scanner_mbs _ scanner_links _ scanner_s _ < <("$bench" "$page")

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# The best of three grep runs in the given locale; sets grep_s and grep_links.
time_grep() {
    local started ended took
    grep_s=
    for _ in 1 2 3; do
        started=$(date +%s.%N)
        grep_links=$(LC_ALL=$1 grep -o -i -E '<a [^>]*href="[^"]*"' "$page" | wc -l)
        ended=$(date +%s.%N)
        took=$(calc "$ended - $started")
        if [[ -z $grep_s ]] || [[ $(calc "$took < $grep_s") == 1.000000 ]]; then grep_s=$took; fi
    done
}

printf 'page: %d bytes\n' "$bytes"
printf 'anchor scanner:        %8.1f MB/s (%s links, %.3f s)\n' "$scanner_mbs" "$scanner_links" \
    "$scanner_s"
for locale in "${LC_ALL:-${LANG:-C}}" C; do
    time_grep "$locale"
    grep_mbs=$(calc "$bytes / $grep_s / 1000000")
    printf 'grep -o -i -E (%-7s) %8.1f MB/s (%s matches, %.3f s), scanner/grep %.1f\n' \
        "$locale" "$grep_mbs" "$grep_links" "$grep_s" "$(calc "$scanner_mbs / $grep_mbs")"
done
