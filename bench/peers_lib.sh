# shellcheck shell=bash
# Shared by the scripts that time vantrel-cli beside other tools (download.sh, probe_peers.sh);
# sourced, not run. It gives them:
#   - a temporary folder `work` removed at exit with every server started here, and HOME and
#     the XDG folders inside it, so no tool reads the user's settings or writes its state there;
#   - a local certificate authority and a server certificate for 127.0.0.1 and localhost;
#   - nginx on 127.0.0.1 over plain HTTP, HTTPS with HTTP/2 where nginx offers it, and HTTPS
#     limited to HTTP/1.1, from a configuration of its own;
#   - `measure` (wall, CPU and peak memory of one command) and `stats` (median, min, max).
# Every address is on 127.0.0.1: no tool resolves or reaches another host.

for tool in nginx openssl /usr/bin/time; do
    PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
        { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
nginx_bin=$(PATH=$PATH:/usr/sbin command -v nginx)

# The tools reach the servers directly, whatever proxy the environment names.
export no_proxy='*' NO_PROXY='*'
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers may run as another user
cleanup() {
    [[ -f $work/nginx/nginx.pid ]] && kill "$(cat "$work/nginx/nginx.pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.state \
    XDG_DATA_HOME=$work/home/.data XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# Makes the authority and the server's key and certificate in $work/tls. `trust` is the file
# every tool is given to check the server: the system's authorities followed by the local one,
# so each tool loads a store as large as it loads for a real site.
make_certificates() {
    local dir=$work/tls
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantrel bench authority" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
        -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
        "keyUsage=digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" \
        >"$dir/server.ext"
    openssl x509 -req -days 2 -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
        -set_serial "$((RANDOM + 1))" -extfile "$dir/server.ext" -out "$dir/server.pem" 2>/dev/null
    chmod a+r "$dir/server.key" "$dir/server.pem"
    trust=$dir/trust.pem
    cat /etc/ssl/certs/ca-certificates.crt "$dir/ca.pem" >"$trust" 2>/dev/null ||
        cp "$dir/ca.pem" "$trust"
}

# start_nginx LOG_FORMAT LOCATIONS: serves $work/nginx/www with the given location blocks on
# three ports and sets `base_http`, `base_https` (HTTP/2 offered where nginx has it) and
# `base_https1` (HTTP/1.1 only). LOG_FORMAT is an nginx log format, or empty for no access log;
# its lines go to $work/nginx/access.log.
start_nginx() {
    local format=$1 locations=$2 dir=$work/nginx port h2="" log="access_log off;"
    mkdir -p "$dir/www"
    "$nginx_bin" -V 2>&1 | grep -q -- --with-http_v2_module && h2=" http2"
    [[ -n $format ]] && log="log_format bench '$format'; access_log $dir/access.log bench;"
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
    $log
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    fastcgi_temp_path $dir/fastcgi;
    uwsgi_temp_path $dir/uwsgi;
    scgi_temp_path $dir/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 100000;
    default_type application/octet-stream;
    ssl_certificate $work/tls/server.pem;
    ssl_certificate_key $work/tls/server.key;
    ssl_session_cache shared:bench:10m;
    root $dir/www;
    server { listen 127.0.0.1:$port backlog=4096; $locations }
    server { listen 127.0.0.1:$((port + 1)) ssl$h2 backlog=4096; $locations }
    server { listen 127.0.0.1:$((port + 2)) ssl backlog=4096; $locations }
}
EOF
        if "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" 2>/dev/null; then
            base_http="http://127.0.0.1:$port"
            base_https="https://127.0.0.1:$((port + 1))"
            base_https1="https://127.0.0.1:$((port + 2))"
            return
        fi
    done
    echo "nginx did not start: $(tail -n 3 "$dir/error.log" 2>/dev/null)" >&2
    exit 1
}

# The address of the server for a protocol name: http, https or https1.
base_of() {
    case $1 in
        http) echo "$base_http" ;;
        https) echo "$base_https" ;;
        https1) echo "$base_https1" ;;
        *) echo "unknown protocol '$1' (http, https, https1)" >&2; exit 2 ;;
    esac
}

# measure INTO DIR COMMAND...: runs COMMAND in DIR and appends "wall cpu peak_kib" to INTO:
# its standard output goes to $work/out, its errors to $work/err;
# wall and CPU (user + system of the command and its children) from the shell to the
# millisecond, the peak resident memory of its largest process from /usr/bin/time.
# Every run starts after a `sync`, so none pays for writing back the one before.
TIMEFORMAT='%3R %3U %3S'
measure() {
    local into=$1 dir=$2 times
    shift 2
    mkdir -p "$dir" && sync
    times=$({ time (cd "$dir" && /usr/bin/time -o "$work/peak" -f '%M' "$@" >"$work/out" 2>"$work/err"); } 2>&1) ||
        { echo "failed: ${*:1:8}... (in $dir): $(tail -n 3 "$work/err")" >&2; exit 1; }
    awk -v peak="$(cat "$work/peak")" '{ printf "%s %.3f %d\n", $1, $2 + $3, peak }' <<<"$times" \
        >>"$into"
}

# stats FILE COLUMN: "median min max" of a column of a file that measure wrote.
stats() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}
