#!/usr/bin/env bash
# Link extraction (the HTML5 parse of a result page, its decoding, every link resolved) on
# generated result pages of 1 MiB and 16 MiB (the body cap), beside ripgrep doing the old,
# simpler job of a string scanner: counting the anchors whose href value is quoted, with no
# parsing, decoding or resolving. Both run as a whole process that reads the page from the cache,
# finds the links and prints how many, and both must find the same number (the generated pages
# quote every href). Prints, for each size, the median [min..max] wall time of RUNS runs
# (default 5, the tools taking turns at going first) with the megabytes of page per second, the
# peak resident memory of each process, and the in-memory speed of the extraction (best of five
# parses in one process).
# usage: bench/anchor_scan.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
command -v rg >/dev/null || { echo "rg is not installed (scripts/install-deps.sh)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target anchor_scan_bench >/dev/null
bench=$build/bench/anchor_scan_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pattern='<a\s[^>]*?href\s*=\s*("[^"]*"|'"'"'[^'"'"']*'"'"')'
# Runs a tool once: appends "seconds peak_kib" to WORK/NAME and its count to WORK/NAME.count.
run() {
    local name=$1 started ended
    shift
    started=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/$name.kib" "$@" >"$work/$name.count"
    ended=$(date +%s%N)
    awk -v s="$started" -v e="$ended" -v k="$(cat "$work/$name.kib")" \
        'BEGIN { printf "%.4f %d\n", (e - s) / 1e9, k }' >>"$work/$name"
}
stats() {  # "median min max" of column COLUMN of a file of numbers
    awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END {
        print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}

for mib in 1 16; do
    page=$work/page-$mib.html
    "$bench" --generate "$page" "$mib"
    bytes=$(stat -c %s "$page")
    cat "$page" >/dev/null  # both read the page from the cache
    rm -f "$work/extract" "$work/rg"
    for i in $(seq "$runs"); do
        if ((i % 2)); then
            run extract "$bench" --count "$page"
            run rg rg --count-matches -i "$pattern" "$page"
        else
            run rg rg --count-matches -i "$pattern" "$page"
            run extract "$bench" --count "$page"
        fi
    done
    links=$(cat "$work/extract.count")
    [[ $links == "$(cat "$work/rg.count")" ]] ||
        { echo "extraction found $links links, rg $(cat "$work/rg.count")" >&2; exit 1; }
    read -r em el eh < <(stats "$work/extract" 1)
    read -r rm rl rh < <(stats "$work/rg" 1)
    read -r ek _ < <(stats "$work/extract" 2)
    read -r rk _ < <(stats "$work/rg" 2)
    read -r memory_mbs _ < <("$bench" "$page")
    printf '%d MiB page: %d bytes, %s links; whole process, median [min..max] of %d runs\n' \
        "$mib" "$bytes" "$links" "$runs"
    awk -v b="$bytes" -v em="$em" -v el="$el" -v eh="$eh" -v rm="$rm" -v rl="$rl" -v rh="$rh" \
        -v ek="$ek" -v rk="$rk" 'BEGIN {
        printf "  link extraction (HTML5)        %.3f s [%.3f..%.3f] %7.1f MB/s  peak RSS %6.1f MiB\n",
            em, el, eh, b / em / 1e6, ek / 1024
        printf "  rg, the old simpler job        %.3f s [%.3f..%.3f] %7.1f MB/s  peak RSS %6.1f MiB\n",
            rm, rl, rh, b / rm / 1e6, rk / 1024 }'
    echo "  link extraction in memory, best of five: $memory_mbs MB/s"
done
