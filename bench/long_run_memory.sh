#!/usr/bin/env bash
# Memory of a long run: the real window (off screen, bench/long_run_memory_bench.cpp) searches
# the demo web on 127.0.0.1 ROUNDS times (default 20), each search listing and probing RESULTS
# found files (default 1,000: two sites of 5 pages of 100 links) and downloading DOWNLOADS of them
# (default 10). Prints the resident memory after each round and its change from round 1, and
# fails when the last round is more than 10 % above round 1.
# Builds nothing: it runs the executables of an existing build (BUILD_DIR, default ./build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
rounds=${ROUNDS:-20}
links=${LINKS_PER_PAGE:-100}
downloads=${DOWNLOADS:-10}
bench=$build/bench/long_run_memory_bench
demo=$build/tools/demo-web/vantrel-demo-web
for program in "$bench" "$demo"; do
    [[ -x $program ]] || { echo "missing $program: build first" >&2; exit 1; }
done
export no_proxy='*' NO_PROXY='*'

work=$(mktemp -d)
exec {out}< <(exec "$demo" --port 0 --pages 5 --links "$links" --file-size 262144)
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -t 30 line <&"$out" || { echo "the demo web did not start" >&2; exit 1; }
base="http://${line#listening }"
mkdir -p "$work/music"

"$bench" "$base/musicseek.example/index.asp" "$base/zoekmuziek.example/index.asp" "$work/music" \
    "$rounds" $((2 * 5 * links)) "$downloads" 2>/dev/null >"$work/rounds"
awk -v r="$rounds" -v n=$((2 * 5 * links)) -v d="$downloads" '
    NR == 1 { first = $2 }
    { printf "round %2d: %7d KiB resident (%+.1f %% of round 1)\n", $1, $2, ($2 - first) * 100 / first
      last = $2; if ($2 > max) max = $2 }
    END {
        printf "%d rounds of %d results and %d downloads: round 1 %d KiB, last %d KiB (%+.1f %%), highest %d KiB (%+.1f %%)\n",
            r, n, d, first, last, (last - first) * 100 / first, max, (max - first) * 100 / first
        exit (last > first * 1.10) }' "$work/rounds"
