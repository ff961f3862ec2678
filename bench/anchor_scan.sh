#!/usr/bin/env bash
# The anchor scanner beside ripgrep on the same generated 64 MiB result page, in one run. Both
# are timed the same way, as a whole process that reads the page from the cache, finds the
# links and prints how many, and both must find the same number: rg counts the anchors whose
# href value is in double or in single quotes, which are the links the page has.
# RUNS (default 5) runs of each, the tools taking turns at going first; prints median, minimum
# and maximum, the in-memory speed of the scanner, and the ratio of the medians rg/scanner.
# usage: bench/anchor_scan.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
command -v rg >/dev/null || { echo "rg is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target anchor_scan_bench >/dev/null
bench=$build/bench/anchor_scan_bench
page=$(mktemp "${TMPDIR:-/tmp}/vantrel-page-XXXXXX.html")
times=$(mktemp -d)
trap 'rm -rf "$page" "$times"' EXIT

"$bench" --generate "$page" 64
bytes=$(stat -c %s "$page")
cat "$page" >/dev/null  # both read the page from the cache

pattern='<a\s[^>]*?href\s*=\s*("[^"]*"|'"'"'[^'"'"']*'"'"')'
# Runs a tool once: appends its wall seconds to TIMES/NAME and its count to TIMES/NAME.count.
run() {
    local name=$1 started ended
    shift
    started=$(date +%s%N)
    "$@" >"$times/$name.count"
    ended=$(date +%s%N)
    awk -v s="$started" -v e="$ended" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$times/$name"
}
for i in $(seq "$runs"); do
    if ((i % 2)); then
        run scanner "$bench" --count "$page"
        run rg rg --count-matches -i "$pattern" "$page"
    else
        run rg rg --count-matches -i "$pattern" "$page"
        run scanner "$bench" --count "$page"
    fi
done
scanner_links=$(cat "$times/scanner.count")
rg_links=$(cat "$times/rg.count")
[[ $scanner_links == "$rg_links" ]] ||
    { echo "the scanner found $scanner_links links, rg $rg_links" >&2; exit 1; }

stats() {  # "median min max" of a file of numbers
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
read -r sm sl sh < <(stats "$times/scanner")
read -r rm rl rh < <(stats "$times/rg")
read -r memory_mbs _ < <("$bench" "$page")
printf 'page: %d bytes, %s links; whole process, median [min..max] of %d runs\n' "$bytes" \
    "$scanner_links" "$runs"
awk -v b="$bytes" -v sm="$sm" -v sl="$sl" -v sh="$sh" -v rm="$rm" -v rl="$rl" -v rh="$rh" 'BEGIN {
    printf "anchor scanner  %.3f s [%.3f..%.3f]  %7.1f MB/s\n", sm, sl, sh, b / sm / 1e6
    printf "rg -i           %.3f s [%.3f..%.3f]  %7.1f MB/s\n", rm, rl, rh, b / rm / 1e6
    printf "rg/scanner time ratio %.2f (above 1: the scanner is faster)\n", rm / sm }'
echo "anchor scanner in memory, best of five: $memory_mbs MB/s"
