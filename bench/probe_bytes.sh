#!/usr/bin/env bash
# Bytes nginx sends per probe of a 100 MiB song: `vantrel-cli search` over a local result page
# that links COUNT addresses of the same file, with nginx on 127.0.0.1 logging
# $body_bytes_sent of every request. The song starts with the first kilobytes of an encoding
# with an ID3v2.3 tag made for the tests (tests/core/data/mp3), then random bytes; LARGE_TAG=1
# takes the one whose 80 KiB tag goes on past the probe's first 64 KiB. Prints the median, minimum, maximum and total of the
# probes' bytes. CLI names the vantrel-cli to run (default ./build/vantrel/vantrel-cli).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${CLI:-$PWD/build/vantrel/vantrel-cli}
count=${COUNT:-200}
[[ -x $cli ]] || { echo "missing $cli: build first" >&2; exit 1; }
nginx_bin=$(PATH=$PATH:/usr/sbin command -v nginx) ||
    { echo "nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }
export no_proxy='*' NO_PROXY='*'

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
    [[ -f $work/nginx.pid ]] && kill "$(cat "$work/nginx.pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/config"
song=tests/core/data/mp3/v23_utf16_vbr_xing.mp3
[[ ${LARGE_TAG:-0} == 1 ]] && song=tests/core/data/mp3/large_tag_cbr128.mp3
{ cat "$song"; head -c $((100 * 1024 * 1024 - $(stat -c %s "$song"))) /dev/urandom; } \
    >"$work/www/large.mp3"
{
    echo "<html><body>"
    for i in $(seq "$count"); do echo "<a href=\"/f/file$i.mp3\">file $i</a>"; done
    echo "</body></html>"
} >"$work/www/results.html"
echo "<html><body></body></html>" >"$work/www/empty.html"
chmod -R a+rX "$work/www"

for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    cat >"$work/nginx.conf" <<EOF
daemon on;
worker_processes 2;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 1024; }
http {
    log_format bytes '\$request_uri \$status \$body_bytes_sent';
    access_log $work/access.log bytes;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    sendfile on;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        root $work/www;
        location ~ ^/f/file[0-9]+\.mp3\$ { try_files /large.mp3 =404; }
    }
}
EOF
    "$nginx_bin" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" 2>/dev/null && break
    port=
done
[[ -n $port ]] || { echo "nginx did not start" >&2; exit 1; }

base="http://127.0.0.1:$port"
XDG_CONFIG_HOME=$work/config "$cli" search --site1 "$base/results.html" \
    --site2 "$base/empty.html" artist song >"$work/found.txt" 2>/dev/null || true
# nginx writes a request's line when it ends; a probe that closed early ends at once.
sleep 1
# A probe's bytes are those of every request for its address (two for a tag past 64 KiB).
grep '^/f/' "$work/access.log" | awk '{ sum[$1] += $3 } END { for (u in sum) print sum[u] }' |
    sort -n >"$work/bytes.txt"
probes=$(wc -l <"$work/bytes.txt")
[[ $probes -gt 0 ]] || { echo "no probe reached nginx" >&2; exit 1; }
median=$(awk -v n="$probes" 'NR == int((n + 1) / 2) {print}' "$work/bytes.txt")
awk -v n="$probes" -v median="$median" 'NR == 1 {min = $1} {sum += $1; max = $1}
    END {printf "probes %d  bytes per probe: median %d  min %d  max %d  total %d\n",
         n, median, min, max, sum}' "$work/bytes.txt"
