#!/usr/bin/env bash
# Downloads many files, 20 at once (the most the window lets run), from the demo web on 127.0.0.1, started from the window (off
# screen, bench/window_download_bench.cpp) and with `vantrel-cli download`, in the same run,
# the two taking turns at going first. Prints each run's wall times, the medians, their ratio
# window/cli and the longest stall of the window's UI thread.
# Builds nothing: it runs the executables of an existing build (BUILD_DIR, default ./build).
# RUNS, COUNT and BYTES change the sizes; small values make a quick smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
runs=${RUNS:-5}
count=${COUNT:-100}
bytes=${BYTES:-8388608}
cli=$build/vantrel/vantrel-cli
window=$build/bench/window_download_bench
demo=$build/tools/demo-web/vantrel-demo-web
for program in "$cli" "$window" "$demo"; do
    [[ -x $program ]] || { echo "missing $program: build first" >&2; exit 1; }
done
export no_proxy='*' NO_PROXY='*'

work=$(mktemp -d)
exec {out}< <(exec "$demo" --port 0 --file-size "$bytes")
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -t 30 line <&"$out" || { echo "the demo web did not start" >&2; exit 1; }
base="http://${line#listening }"
urls=()
for i in $(seq "$count"); do urls+=("$base/file$i.mp3"); done

cli_run() {
    rm -rf "$work/cli" && mkdir -p "$work/cli"
    local start end
    start=$(date +%s.%N)
    "$cli" download --max-parallel 20 --dir "$work/cli" "${urls[@]}" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }' >>"$work/cli.times"
}
window_run() {
    rm -rf "$work/window" && mkdir -p "$work/window"
    "$window" "$work/window" "${urls[@]}" 2>/dev/null >>"$work/window.times"
    [[ $(ls "$work/window" | wc -l) -eq $count ]] || { echo "the window missed files" >&2; exit 1; }
}
for run in $(seq "$runs"); do
    if ((run % 2)); then cli_run && window_run; else window_run && cli_run; fi
    echo "run $run: cli $(tail -n1 "$work/cli.times") s, window $(tail -n1 "$work/window.times" | awk '{ print $1 " s, longest UI stall " $2 " ms" }')"
done
cmp -s "$work/cli/file$count.mp3" "$work/window/file$count.mp3" || { echo "files differ" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cli_median=$(median <"$work/cli.times")
window_median=$(cut -d' ' -f1 "$work/window.times" | median)
stall=$(cut -d' ' -f2 "$work/window.times" | sort -n | tail -n1)
awk -v c="$cli_median" -v w="$window_median" -v s="$stall" -v n="$count" -v b="$bytes" 'BEGIN {
    printf "median of runs, %d x %d bytes: cli %.3f s, window %.3f s, ratio %.2f; longest UI stall %d ms\n",
        n, b, c, w, (c > 0 ? w / c : 0), s }'
