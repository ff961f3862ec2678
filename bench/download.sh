#!/usr/bin/env bash
# Downloads from a local file server on 127.0.0.1 with `vantrel-cli download` and with curl, in
# the same run: one large file (1 GiB), then many files at once (100 of 8 MiB, beside
# `curl --parallel`). Prints the median wall and CPU time of each and the ratios vantrel/curl.
# Builds nothing: it runs the executables of an existing build (BUILD_DIR, default ./build).
# RUNS, BIG_BYTES, COUNT and SMALL_BYTES change the sizes; small values make a quick smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
runs=${RUNS:-5}
big=${BIG_BYTES:-1073741824}
count=${COUNT:-100}
small=${SMALL_BYTES:-8388608}
cli=$build/vantrel/vantrel-cli
server=$build/bench/vantrel-bench-file-server
for program in "$cli" "$server"; do
    [[ -x $program ]] || { echo "missing $program: build first" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "curl is not installed" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$server" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/port")"

big_url="$base/$big/large.mp3"
small_urls=()
for i in $(seq "$count"); do small_urls+=("$base/$small/file$i.mp3"); done

# Runs a command in a fresh output folder and appends "wall cpu" (seconds) to a file.
TIMEFORMAT='%R %U %S'
measure() {
    local into=$1 dir=$2
    shift 2
    rm -rf "$dir" && mkdir -p "$dir"
    local times
    times=$({ time (cd "$dir" && "$@" >/dev/null 2>&1); } 2>&1) || {
        echo "failed: $*" >&2
        exit 1
    }
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$times" >>"$into"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

curl_parallel=(curl -s --parallel --parallel-max "$count")
for url in "${small_urls[@]}"; do curl_parallel+=(-O "$url"); done

for run in $(seq "$runs"); do
    measure "$work/big.curl" "$work/c1" curl -s -o large.mp3 "$big_url"
    measure "$work/big.vantrel" "$work/v1" "$PWD/$cli" download --dir "$work/v1" "$big_url"
    measure "$work/many.curl" "$work/c2" "${curl_parallel[@]}"
    measure "$work/many.vantrel" "$work/v2" "$PWD/$cli" download --dir "$work/v2" "${small_urls[@]}"
done
cmp -s "$work/c1/large.mp3" "$work/v1/large.mp3" || { echo "large files differ" >&2; exit 1; }
cmp -s "$work/c2/file$count.mp3" "$work/v2/file$count.mp3" || { echo "files differ" >&2; exit 1; }

report() {
    local label=$1 name=$2
    local cw cc vw vc
    cw=$(cut -d' ' -f1 "$work/$name.curl" | median)
    cc=$(cut -d' ' -f2 "$work/$name.curl" | median)
    vw=$(cut -d' ' -f1 "$work/$name.vantrel" | median)
    vc=$(cut -d' ' -f2 "$work/$name.vantrel" | median)
    awk -v l="$label" -v cw="$cw" -v cc="$cc" -v vw="$vw" -v vc="$vc" 'BEGIN {
        printf "%-28s curl %7.3f s wall %7.3f s cpu | vantrel %7.3f s wall %7.3f s cpu | ratio wall %.2f cpu %.2f\n",
            l, cw, cc, vw, vc, (cw > 0 ? vw / cw : 0), (cc > 0 ? vc / cc : 0) }'
}
echo "median of $runs runs"
report "1 x $big bytes" big
report "$count x $small bytes at once" many
