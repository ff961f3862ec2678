#!/usr/bin/env bash
# Downloads with `vantrel-cli download` and with curl from the same local servers in the same
# run, the tools taking turns at going first:
#   - many small files at once (500 of 256 KiB from nginx, beside
#     `curl --parallel --parallel-immediate --parallel-max 300`), and one small file alone, whose
#     peaks give the memory each active download costs: (peak with 500 - peak with 1) / 499;
#   - one large file (1 GiB, beside `curl -o`) and many large files at once (100 of 8 MiB, beside
#     `curl --parallel --parallel-max 100`), from the demo web and from nginx.
# nginx is started on 127.0.0.1 with a configuration of its own and stopped at the end.
# vantrel flushes every finished file to the disk before it takes its name, which curl does not:
# a third peer, "curl+sync", runs the same curl command followed by `sync` of the files it wrote,
# so the cost of that flush shows beside the plain curl. Every run starts after a `sync`, so no
# run pays for the writing back of the one before.
# Prints median, minimum and maximum of wall time, CPU time and peak memory of each tool and the
# ratios of the medians vantrel/curl and vantrel/curl+sync.
# Builds nothing: it runs the executables of an existing build (BUILD_DIR, default ./build).
# RUNS, BIG_BYTES, COUNT, SMALL_BYTES, MANY_COUNT and MANY_BYTES change the sizes; small values
# make a quick smoke run. CASES picks comparisons by name (many one big_demo big_nginx
# count_demo count_nginx; default all).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
runs=${RUNS:-5}
big=${BIG_BYTES:-1073741824}
count=${COUNT:-100}
small=${SMALL_BYTES:-8388608}
many=${MANY_COUNT:-500}
many_bytes=${MANY_BYTES:-262144}
cli=$PWD/$build/vantrel/vantrel-cli
demo=$build/tools/demo-web/vantrel-demo-web
for program in "$cli" "$demo"; do
    [[ -x $program ]] || { echo "missing $program: build first" >&2; exit 1; }
done
for tool in curl nginx /usr/bin/time; do
    command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
        { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
nginx_bin=$(PATH=$PATH:/usr/sbin command -v nginx)

# Both tools reach the servers directly, whatever proxy the environment names.
export no_proxy='*' NO_PROXY='*'

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers may run as another user
servers=()
cleanup() {
    local pid
    [[ -f $work/nginx/nginx.pid ]] && kill "$(cat "$work/nginx/nginx.pid")" 2>/dev/null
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

# Starts nginx serving large.mp3 (BIG_BYTES), big/fileN.mp3 (SMALL_BYTES) and
# many/fileN.mp3 (MANY_BYTES), every N being the same file on disk; sets `nginx_base`.
start_nginx() {
    local dir=$work/nginx port
    mkdir -p "$dir/www"
    head -c "$big" /dev/urandom >"$dir/www/large.mp3"
    head -c "$small" /dev/urandom >"$dir/www/big.mp3"
    head -c "$many_bytes" /dev/urandom >"$dir/www/many.mp3"
    chmod -R a+rX "$dir/www"
    for _ in $(seq 20); do
        port=$((20000 + RANDOM % 40000))
        cat >"$dir/nginx.conf" <<EOF
daemon on;
worker_processes 2;
worker_rlimit_nofile 4096;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 2048; }
http {
    access_log off;
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    fastcgi_temp_path $dir/fastcgi;
    uwsgi_temp_path $dir/uwsgi;
    scgi_temp_path $dir/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 100000;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port backlog=4096;
        root $dir/www;
        location = /large.mp3 { }
        location ~ ^/big/file[0-9]+\.mp3\$ { try_files /big.mp3 =404; }
        location ~ ^/many/file[0-9]+\.mp3\$ { try_files /many.mp3 =404; }
    }
}
EOF
        if "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" 2>/dev/null; then
            nginx_base="http://127.0.0.1:$port"
            return
        fi
    done
    echo "nginx did not start: $(tail -n 3 "$dir/error.log" 2>/dev/null)" >&2
    exit 1
}

start_demo "$big"
demo_big=$base
start_demo "$small"
demo_small=$base
start_nginx

urls() {  # urls PREFIX COUNT
    local i
    for i in $(seq "$2"); do echo "$1/file$i.mp3"; done
}
mapfile -t demo_many < <(urls "$demo_small" "$count")
mapfile -t nginx_big_many < <(urls "$nginx_base/big" "$count")
mapfile -t nginx_small_many < <(urls "$nginx_base/many" "$many")

# Runs a command in a fresh output folder and appends "wall cpu peak_kib" to a file: times to
# the millisecond from the shell, the peak resident memory from /usr/bin/time.
TIMEFORMAT='%3R %3U %3S'
measure() {
    local into=$1 dir=$2 times
    shift 2
    rm -rf "$dir" && mkdir -p "$dir" && sync
    times=$({ time (cd "$dir" && /usr/bin/time -o "$work/peak" -f '%M' "$@" >/dev/null 2>&1); } 2>&1) ||
        { echo "failed: $* (in $dir)" >&2; exit 1; }
    awk -v peak="$(cat "$work/peak")" '{ printf "%s %.3f %d\n", $1, $2 + $3, peak }' <<<"$times" \
        >>"$work/$into"
}

curl_parallel() {  # the words of a curl command that fetches URL... with at most MAX at once
    local max=$1 url
    shift
    printf 'curl -s --parallel --parallel-immediate --parallel-max %s' "$max"
    for url in "$@"; do printf ' -O %s' "$url"; done
}

# One comparison: NAME then the curl command and the vantrel URLs, separated by "--".
cases=()
declare -A curl_cmd vantrel_urls label
add_case() {
    local name=$1 text=$2 curl_part=$3
    shift 3
    [[ " ${CASES:-$name} " == *" $name "* ]] || return 0
    cases+=("$name")
    label[$name]=$text
    curl_cmd[$name]=$curl_part
    vantrel_urls[$name]="$*"
}
add_case many "$many x $many_bytes B at once, nginx" \
    "$(curl_parallel 300 "${nginx_small_many[@]}")" "${nginx_small_many[@]}"
add_case one "1 x $many_bytes B, nginx" \
    "curl -s -O ${nginx_small_many[0]}" "${nginx_small_many[0]}"
add_case big_demo "1 x $big B, demo web" "curl -s -O $demo_big/large.mp3" "$demo_big/large.mp3"
add_case big_nginx "1 x $big B, nginx" "curl -s -O $nginx_base/large.mp3" "$nginx_base/large.mp3"
add_case count_demo "$count x $small B at once, demo web" \
    "$(curl_parallel "$count" "${demo_many[@]}")" "${demo_many[@]}"
add_case count_nginx "$count x $small B at once, nginx" \
    "$(curl_parallel "$count" "${nginx_big_many[@]}")" "${nginx_big_many[@]}"

run_curl() {
    # shellcheck disable=SC2086
    measure "$1.curl" "$work/c-$1" ${curl_cmd[$1]}
}
run_curl_sync() {
    measure "$1.curlsync" "$work/s-$1" sh -c "${curl_cmd[$1]} && sync -- ./*"
}
run_vantrel() {
    # shellcheck disable=SC2086
    measure "$1.vantrel" "$work/v-$1" "$cli" download --dir "$work/v-$1" ${vantrel_urls[$1]}
}
# The tools take turns at going first, so neither always meets the other's dirty pages.
for run in $(seq "$runs"); do
    for name in "${cases[@]}"; do
        if ((run % 2)); then
            run_curl "$name" && run_curl_sync "$name" && run_vantrel "$name"
        else
            run_vantrel "$name" && run_curl_sync "$name" && run_curl "$name"
        fi
    done
done
for name in "${cases[@]}"; do
    for file in "$work/c-$name"/*; do
        cmp -s "$file" "$work/v-$name/${file##*/}" || { echo "$name: ${file##*/} differs" >&2; exit 1; }
    done
done

# "median min max" of column COLUMN of a result file.
stats() {
    cut -d' ' -f"$2" "$work/$1" | sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}
# One line per tool and figure: median [min..max], then the ratio of the medians.
report() {
    local name=$1 column figure c s v
    echo "${label[$name]}"
    for column in 1 2 3; do
        case $column in 1) figure="wall s" ;; 2) figure="cpu s " ;; 3) figure="peak KiB" ;; esac
        read -r -a c < <(stats "$name.curl" "$column")
        read -r -a s < <(stats "$name.curlsync" "$column")
        read -r -a v < <(stats "$name.vantrel" "$column")
        awk -v f="$figure" -v cm="${c[0]}" -v cl="${c[1]}" -v ch="${c[2]}" -v sm="${s[0]}" \
            -v vm="${v[0]}" -v vl="${v[1]}" -v vh="${v[2]}" 'BEGIN {
            printf "  %-9s curl %10.3f [%10.3f..%10.3f] | curl+sync %10.3f | vantrel %10.3f [%10.3f..%10.3f] | ratio %.2f, to curl+sync %.2f\n",
                f, cm, cl, ch, sm, vm, vl, vh, (cm > 0 ? vm / cm : 0), (sm > 0 ? vm / sm : 0) }'
    done
}
echo "median [min..max] of $runs runs"
for name in "${cases[@]}"; do report "$name"; done
per_download() {  # per_download TOOL: (median peak of many - median peak of one) / (many - 1)
    local a b
    a=$(stats "many.$1" 3 | cut -d' ' -f1)
    b=$(stats "one.$1" 3 | cut -d' ' -f1)
    awk -v a="$a" -v b="$b" -v n="$many" 'BEGIN { printf "%.1f", (n > 1 ? (a - b) / (n - 1) : 0) }'
}
echo "memory per active download: curl $(per_download curl) KiB, vantrel $(per_download vantrel) KiB"
