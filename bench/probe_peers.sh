#!/usr/bin/env bash
# Probes of many files on one host: `vantrel-cli search` through a search site whose result
# page, served by nginx on 127.0.0.1, lists COUNT (1,000) addresses of one song, beside
# `curl -r 0-65535` of the same addresses 8 at once (`--parallel --parallel-max 8`), which
# fetches what the probe reads of a song with a small tag: its first 64 KiB; over each
# protocol of PROTOCOLS: http, https (HTTP/2 where nginx offers it) and https1 (HTTPS limited
# to HTTP/1.1). The script makes a local certificate authority; both tools are given it with the
# system's authorities. The search site is added with `vantrel-cli engines add` to a settings
# folder of the script's own, where every other site is switched off.
# nginx logs every request with its connection's serial number and the body bytes it sent, so
# each run also counts the TCP connections the tool opened (for vantrel, the result page's
# included) and the bytes sent for the song's addresses, per probe.
# The song is 1 MiB: the first kilobytes of a VBR encoding with an ID3v2.3 tag made for the
# tests (tests/core/data/mp3), then zeros.
# Prints median, minimum and maximum of wall time, CPU time, connections and bytes of each tool over
# RUNS runs (default 5), the two taking turns at going first, and the ratios of the medians
# vantrel/curl. Every run is checked: vantrel lists every file with its size as available, and
# nginx answered curl's every request with a part.
# Builds nothing: it runs the vantrel-cli of an existing build (BUILD_DIR, default ./build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
runs=${RUNS:-5}
count=${COUNT:-1000}
read -r -a protocols <<<"${PROTOCOLS:-http https https1}"
cli=$PWD/$build/vantrel/vantrel-cli
[[ -x $cli ]] || { echo "missing $cli: build first" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is not installed (scripts/install-deps.sh)" >&2; exit 1; }
source bench/peers_lib.sh

file_bytes=1048576
make_certificates
# shellcheck disable=SC2016 # nginx variables
start_nginx '$connection $status $body_bytes_sent $request_uri' '
    location ~ ^/f/file[0-9]+\.mp3$ { try_files /probed.mp3 =404; }'
www=$work/nginx/www
log=$work/nginx/access.log
song=tests/core/data/mp3/v23_utf16_vbr_xing.mp3
{ cat "$song"; head -c $((file_bytes - $(stat -c %s "$song"))) /dev/zero; } >"$www/probed.mp3"
{
    echo "<html><body>"
    for i in $(seq "$count"); do echo "<a href=\"/f/file$i.mp3\">file $i</a>"; done
    echo "</body></html>"
} >"$www/results.html"
chmod -R a+rX "$www"

# Per protocol: a settings folder whose only search site is the result page, and curl's command.
declare -A config curl_cmd
for protocol in "${protocols[@]}"; do
    base=$(base_of "$protocol")
    config[$protocol]=$work/config-$protocol
    XDG_CONFIG_HOME=${config[$protocol]} "$cli" engines add Bench "$base/results.html?q={keywords}"
    XDG_CONFIG_HOME=${config[$protocol]} "$cli" engines | awk -F'\t' '$1 == "on" && $2 != "Bench" { print $2 }' |
        while IFS= read -r site; do XDG_CONFIG_HOME=${config[$protocol]} "$cli" engines disable "$site"; done
    words="curl -q -s -S --cacert $trust --parallel --parallel-max 8 -r 0-65535"
    for i in $(seq "$count"); do words+=" -o /dev/null $base/f/file$i.mp3"; done
    curl_cmd[$protocol]=$words
done

# Waits until nginx has logged at least N requests: it writes a request's line when the
# request ends, which may come just after the client has what it asked for.
wait_for_log() {
    local n=$1 deadline=$((SECONDS + 30))
    while (($(wc -l <"$log") < n)); do
        ((SECONDS < deadline)) || { echo "nginx logged $(wc -l <"$log") of $n requests" >&2; exit 1; }
        sleep 0.05
    done
}

# Runs one tool over one protocol, checks its work and appends "wall cpu peak connections".
run_tool() {
    local tool=$1 protocol=$2 into=$work/results/$2.$1 found
    : >"$log"
    if [[ $tool == vantrel ]]; then
        measure "$into" "$work/run" env "XDG_CONFIG_HOME=${config[$protocol]}" \
            "CURL_CA_BUNDLE=$trust" "$cli" search artist song
        found=$(awk -F'\t' -v size="$file_bytes" '$1 == "Avaliable" && $2 == size' "$work/out" | wc -l)
        ((found == count)) || { echo "vantrel listed $found of $count files with their size" >&2; exit 1; }
        wait_for_log $((count + 1))
    else
        # shellcheck disable=SC2086 # the words of the command
        measure "$into" "$work/run" ${curl_cmd[$protocol]}
        wait_for_log "$count"
        found=$(awk '$2 == 206' "$log" | wc -l)
        ((found == count)) || { echo "nginx answered $found of curl's $count probes with a part" >&2; exit 1; }
    fi
    sed -i "\$s/\$/ $(cut -d' ' -f1 "$log" | sort -u | wc -l)/" "$into"
    sed -i "\$s/\$/ $(awk -v n="$count" '$4 ~ /^\/f\// { sum += $3 } END { printf "%d", sum / n }' "$log")/" "$into"
}

mkdir -p "$work/results"
for run in $(seq "$runs"); do
    for protocol in "${protocols[@]}"; do
        if ((run % 2)); then
            run_tool vantrel "$protocol" && run_tool curl "$protocol"
        else
            run_tool curl "$protocol" && run_tool vantrel "$protocol"
        fi
    done
done

# The format of each figure: wall, CPU, -, connections, bytes per probe.
number=("" "%8.3f" "%8.3f" "" "%6.0f" "%7.0f")
echo "median [min..max] of $runs runs; $count probes of one host"
for protocol in "${protocols[@]}"; do
    echo "over $protocol"
    printf '  %-8s %-30s %-30s %-24s %s\n' tool " wall s" " CPU s" " connections" \
        " bytes sent per probe"
    for tool in vantrel curl; do
        row=$(printf '  %-8s' "$tool")
        for column in 1 2 4 5; do
            read -r -a s < <(stats "$work/results/$protocol.$tool" "$column")
            f=${number[$column]}
            # shellcheck disable=SC2059 # the figure's format
            row+=$(printf " $f [$f..$f]" "${s[@]}")
        done
        echo "$row"
    done
    row="  vantrel/curl"
    for column in 1 2 4 5; do
        row+=$(awk -v v="$(stats "$work/results/$protocol.vantrel" "$column" | cut -d' ' -f1)" \
            -v c="$(stats "$work/results/$protocol.curl" "$column" | cut -d' ' -f1)" \
            'BEGIN { printf "   x%.2f", (c > 0 ? v / c : 0) }')
    done
    echo "$row (wall, CPU, connections, bytes)"
done
