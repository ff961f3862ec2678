#!/usr/bin/env bash
# The connections vantrel-cli download opens to one host, counted by nginx on 127.0.0.1 over
# HTTPS: where the host speaks HTTP/2, 200 small files and a large one all go over one
# connection; limited to HTTP/1.1, they take at most 6 connections. Skipped without nginx,
# openssl or nginx's HTTP/2 module.
set -euo pipefail
cli=$1
bench=$2
[[ -x $cli ]] || { echo "skipped: $cli not built"; exit 77; }
for tool in nginx openssl /usr/bin/time; do
    PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
PATH=$PATH:/usr/sbin nginx -V 2>&1 | grep -q -- --with-http_v2_module ||
    { echo "skipped: nginx has no HTTP/2"; exit 77; }
source "$bench/peers_lib.sh"
fail() { echo "FAIL: $*"; exit 1; }

make_certificates
# /small/N.mp3 is small.mp3 for every N. The log line: the port, the connection's serial
# number and the protocol of the request.
# shellcheck disable=SC2016 # nginx variables
start_nginx '$server_port $connection $server_protocol' '
    location ~ ^/small/[0-9]+\.mp3$ { try_files /small.mp3 =404; }'
www=$work/nginx/www
head -c 4096 /dev/urandom >"$www/small.mp3"
head -c $((16 * 1024 * 1024)) /dev/urandom >"$www/large.mp3"
chmod -R a+rX "$www"

# connections BASE: runs the download of the 201 files from BASE and prints how many
# connections carried them, and the protocols they spoke.
connections() {
    local base=$1 port=${1##*:} music=$work/music-${1##*:}
    mkdir -p "$music"
    { for i in $(seq 200); do echo "$base/small/$i.mp3"; done; echo "$base/large.mp3"; } >"$work/list"
    CURL_CA_BUNDLE=$trust "$cli" download --dir "$music" -i "$work/list" >"$work/out" 2>"$work/err" ||
        fail "download from $base: $(tail -n 3 "$work/err")"
    [[ $(grep -c '^done' "$work/out") == 201 ]] || fail "not every file arrived from $base"
    cmp -s "$www/large.mp3" "$music/large.mp3" || fail "large.mp3 from $base differs"
    awk -v port="$port" '$1 == port { seen[$2] = 1; protocols[$3] = 1 }
        END { n = 0; for (c in seen) n++; printf "%d", n; for (p in protocols) printf " %s", p; print "" }' \
        "$work/nginx/access.log"
}

read -r count protocols <<<"$(connections "$base_https")"
echo "HTTP/2: $count connection(s), $protocols"
[[ $protocols == HTTP/2.0 ]] || fail "the requests spoke $protocols, not HTTP/2.0"
[[ $count == 1 ]] || fail "HTTP/2 took $count connections, not 1"

read -r count protocols <<<"$(connections "$base_https1")"
echo "HTTP/1.1: $count connection(s), $protocols"
[[ $protocols == HTTP/1.1 ]] || fail "the requests spoke $protocols, not HTTP/1.1"
((count >= 2 && count <= 6)) || fail "HTTP/1.1 took $count connections, not 2 to 6"
echo "ok"
