#!/usr/bin/env bash
# Downloads from the demo web on 127.0.0.1 with `vantrel-cli download` and with curl, in the same
# run: one large file (1 GiB, beside `curl -o`), then many files at once (100 of 8 MiB, beside
# `curl --parallel --parallel-max 100`). Prints the median wall and CPU time of each and the
# ratios vantrel/curl.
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
demo=$build/tools/demo-web/vantrel-demo-web
for program in "$cli" "$demo"; do
    [[ -x $program ]] || { echo "missing $program: build first" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "curl is not installed" >&2; exit 1; }

# Both tools reach the servers directly, whatever proxy the environment names.
export no_proxy='*' NO_PROXY='*'

work=$(mktemp -d)
servers=()
cleanup() {
    local pid
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts a demo web whose every .mp3 file has the given size; sets `base` to its address.
start_demo() {
    local size=$1 line
    exec {out}< <(exec "$demo" --port 0 --file-size "$size")
    servers+=("$!")
    read -r -t 30 line <&"$out" || { echo "the demo web did not start" >&2; exit 1; }
    [[ $line == "listening 127.0.0.1:"* ]] || { echo "demo web: $line" >&2; exit 1; }
    base="http://${line#listening }"
}

start_demo "$big"
big_url="$base/large.mp3"
start_demo "$small"
small_urls=()
for i in $(seq "$count"); do small_urls+=("$base/file$i.mp3"); done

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

big_curl() { measure "$work/big.curl" "$work/c1" curl -s -o large.mp3 "$big_url"; }
big_vantrel() { measure "$work/big.vantrel" "$work/v1" "$PWD/$cli" download --dir "$work/v1" "$big_url"; }
many_curl() { measure "$work/many.curl" "$work/c2" "${curl_parallel[@]}"; }
many_vantrel() {
    measure "$work/many.vantrel" "$work/v2" "$PWD/$cli" download --dir "$work/v2" "${small_urls[@]}"
}
# The tools take turns at going first, so neither always meets the other's dirty pages.
for run in $(seq "$runs"); do
    if ((run % 2)); then
        big_curl && big_vantrel && many_curl && many_vantrel
    else
        big_vantrel && big_curl && many_vantrel && many_curl
    fi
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
