#!/usr/bin/env bash
# Downloads the same files from nginx on 127.0.0.1 with `vantrel-cli download` and with three
# peers in one run, each in its natural parallel mode:
#   curl   --parallel --parallel-max N -O URL...
#   wget2  --max-threads N -i LIST
#   aria2c -j N -x 1 -i LIST
# where N is the number of files, at most 300 (curl's own limit). The cases:
#   many   MANY_COUNT files of MANY_BYTES at once (500 x 256 KiB)
#   one    one of those files alone: with `many`, its peaks give the memory each active
#          download costs, (peak with MANY_COUNT - peak with 1) / (MANY_COUNT - 1)
#   count  COUNT files of SMALL_BYTES at once (100 x 8 MiB)
#   big    one file of BIG_BYTES (512 MiB)
# over each protocol of PROTOCOLS: http, https (HTTP/2 where nginx offers it) and https1
# (HTTPS limited to HTTP/1.1). The script makes a local certificate authority; every tool is
# given it with the system's authorities.
# vantrel flushes every finished file to the disk before it takes its name, which the peers do
# not: each peer also runs as "<peer>+sync", the same command followed by `sync` of the files it
# wrote. The seven tools take turns at going first, one place further each run.
# Prints median, minimum and maximum of wall time, CPU time and peak memory of each tool, the
# ratio of the medians vantrel/tool, and vantrel/the best plain peer and the best peer+sync.
# Every file a tool wrote is checked: count and sizes in every run, contents in the first.
# Builds nothing: it runs the vantrel-cli of an existing build (BUILD_DIR, default ./build).
# RUNS, BIG_BYTES, COUNT, SMALL_BYTES, MANY_COUNT and MANY_BYTES change the sizes; small values
# make a quick smoke run. CASES (default "many one count big") and PROTOCOLS (default
# "http https") pick the comparisons.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
runs=${RUNS:-5}
big=${BIG_BYTES:-536870912}
count=${COUNT:-100}
small=${SMALL_BYTES:-8388608}
many=${MANY_COUNT:-500}
many_bytes=${MANY_BYTES:-262144}
read -r -a cases <<<"${CASES:-many one count big}"
read -r -a protocols <<<"${PROTOCOLS:-http https}"
cli=$PWD/$build/vantrel/vantrel-cli
[[ -x $cli ]] || { echo "missing $cli: build first" >&2; exit 1; }
for tool in curl wget2 aria2c; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
source bench/peers_lib.sh

tools=(vantrel curl curl+sync wget2 wget2+sync aria2c aria2c+sync)
peers=(curl wget2 aria2c)

# Each case: its label, its files (path on the server, count, size).
declare -A label path files bytes
define_case() {
    label[$1]=$2 path[$1]=$3 files[$1]=$4 bytes[$1]=$5
}
define_case many "$many x $many_bytes B at once" many "$many" "$many_bytes"
define_case one "1 x $many_bytes B" many 1 "$many_bytes"
define_case count "$count x $small B at once" big "$count" "$small"
define_case big "1 x $big B" large 1 "$big"
for name in "${cases[@]}"; do
    [[ -n ${label[$name]:-} ]] || { echo "unknown case '$name' (many one count big)" >&2; exit 2; }
done

make_certificates
# /D/fileN.mp3 is, for every N, the file D.mp3 (D: many, big or large).
# shellcheck disable=SC2016 # an nginx variable
start_nginx "" '
    location ~ ^/(many|big|large)/file[0-9]+\.mp3$ { try_files /$1.mp3 =404; }'
www=$work/nginx/www
head -c "$many_bytes" /dev/urandom >"$www/many.mp3"
head -c "$small" /dev/urandom >"$www/big.mp3"
head -c "$big" /dev/urandom >"$www/large.mp3"
chmod -R a+rX "$www"
declare -A digest
for file in many big large; do digest[$file]=$(md5sum <"$www/$file.mp3" | cut -d' ' -f1); done

# The address list of a case over a protocol, one a line.
mkdir -p "$work/lists" "$work/results"
for protocol in "${protocols[@]}"; do
    base=$(base_of "$protocol")
    for name in "${cases[@]}"; do
        for i in $(seq "${files[$name]}"); do echo "$base/${path[$name]}/file$i.mp3"; done \
            >"$work/lists/$name.$protocol"
    done
done

# Sets `cmd` to the words of TOOL's command for a case over a protocol, run in its output folder.
tool_command() {
    local tool=${1%+sync} name=$2 protocol=$3 list=$work/lists/$2.$3 n url
    n=$((${files[$name]} < 300 ? ${files[$name]} : 300))
    case $tool in
        vantrel) cmd=(env "CURL_CA_BUNDLE=$trust" "$cli" download --dir . -i "$list") ;;
        curl)
            cmd=(curl -q -s -S --cacert "$trust" --parallel --parallel-max "$n")
            while read -r url; do cmd+=(-O "$url"); done <"$list"
            ;;
        wget2)
            cmd=(wget2 -q --no-ocsp --ca-certificate="$trust" --max-threads="$n" -i "$list") ;;
        aria2c)
            cmd=(aria2c -q --no-conf --ca-certificate="$trust" -j "$n" -x 1 -i "$list") ;;
    esac
    [[ $1 == *+sync ]] && cmd=(sh -c '"$@" && sync -- ./*' sh "${cmd[@]}")
    return 0
}

# Checks the files a tool wrote: their count and sizes, and with "contents" their bytes.
check_files() {
    local dir=$1 name=$2 what=$3 found wrong
    found=$(find "$dir" -type f | wc -l)
    wrong=$(find "$dir" -type f ! -size "${bytes[$name]}c" | wc -l)
    if ((found != ${files[$name]} || wrong > 0)); then
        echo "$dir: $found files, $wrong of a wrong size; ${files[$name]} of ${bytes[$name]} B expected" >&2
        exit 1
    fi
    [[ $what == contents ]] || return 0
    wrong=$(find "$dir" -type f -exec md5sum {} + | cut -d' ' -f1 | grep -cv "^${digest[${path[$name]}]}\$" || true)
    ((wrong == 0)) || { echo "$dir: $wrong files differ from the server's" >&2; exit 1; }
}

for run in $(seq "$runs"); do
    for protocol in "${protocols[@]}"; do
        for name in "${cases[@]}"; do
            for turn in $(seq 0 $((${#tools[@]} - 1))); do
                tool=${tools[$(((run - 1 + turn) % ${#tools[@]}))]}
                dir=$work/out-$tool
                rm -rf "$dir"
                tool_command "$tool" "$name" "$protocol"
                measure "$work/results/$protocol.$name.$tool" "$dir" "${cmd[@]}"
                check_files "$dir" "$name" "$( ((run == 1)) && echo contents || echo sizes)"
                rm -rf "$dir"
            done
        done
    done
done

# The median of a figure (1 wall, 2 CPU, 3 peak) of a tool.
median() { stats "$work/results/$1.$2.$3" "$4" | cut -d' ' -f1; }

# "median tool" of the peer with the lowest median among the tools given.
best_of() {
    local protocol=$1 name=$2 column=$3 tool
    shift 3
    for tool in "$@"; do echo "$(median "$protocol" "$name" "$tool" "$column") $tool"; done |
        sort -n | head -n 1
}

# One table per protocol and case: a line per tool, a column per figure, each figure printed
# with its format.
number=("" "%8.3f" "%8.3f" "%8d")
report() {
    local protocol=$1 name=$2 tool column row v best set s sync_peers=()
    for tool in "${peers[@]}"; do sync_peers+=("$tool+sync"); done
    printf '%s over %s\n' "${label[$name]}" "$protocol"
    printf '  %-12s %-34s %-34s %s\n' tool " wall s" " CPU s" " peak KiB"
    for tool in "${tools[@]}"; do
        row=$(printf '  %-12s' "$tool")
        for column in 1 2 3; do
            read -r -a s < <(stats "$work/results/$protocol.$name.$tool" "$column")
            v=$(median "$protocol" "$name" vantrel "$column")
            row+=$(awk -v m="${s[0]}" -v lo="${s[1]}" -v hi="${s[2]}" -v v="$v" -v t="$tool" \
                -v f="${number[$column]}" 'BEGIN {
                r = (t == "vantrel") ? "" : sprintf("x%.2f", m > 0 ? v / m : 0)
                printf " " f " [" f ".." f "] %-6s", m, lo, hi, r }')
        done
        echo "$row"
    done
    for set in plain sync; do
        row=$(printf '  %-12s' "best $set")
        for column in 1 2 3; do
            if [[ $set == plain ]]; then best=$(best_of "$protocol" "$name" "$column" "${peers[@]}")
            else best=$(best_of "$protocol" "$name" "$column" "${sync_peers[@]}"); fi
            v=$(median "$protocol" "$name" vantrel "$column")
            row+=$(awk -v m="${best% *}" -v t="${best#* }" -v v="$v" -v f="${number[$column]}" 'BEGIN {
                printf " " f " %-" (2 * length(sprintf(f, 0)) + 3) "s x%-5.2f", m, t, (m > 0 ? v / m : 0) }')
        done
        echo "$row"
    done
}

echo "median [min..max] of $runs runs; xR = vantrel's median / the tool's median"
for protocol in "${protocols[@]}"; do
    for name in "${cases[@]}"; do report "$protocol" "$name"; done
done
if [[ " ${cases[*]} " == *" many "* && " ${cases[*]} " == *" one "* ]]; then
    for protocol in "${protocols[@]}"; do
        line="memory per active download over $protocol, KiB:"
        for tool in vantrel "${peers[@]}"; do
            line+=$(awk -v a="$(median "$protocol" many "$tool" 3)" \
                -v b="$(median "$protocol" one "$tool" 3)" -v n="$many" -v t="$tool" \
                'BEGIN { printf " %s %.1f", t, (n > 1 ? (a - b) / (n - 1) : 0) }')
        done
        echo "$line"
    done
fi
