#!/usr/bin/env bash
# Stops `vantrel-cli download` of 20 paced files at random moments, with kill -9, SIGTERM and
# SIGINT in turn, and runs the same command again each time, then once more to its end.
# Checks after every run that its result lines are true (a done line names a file identical to
# the server's, a failed one a file that is not there, or one the run was stopped before it
# compared it with the server's), and at the end that every file is
# byte-identical, that no part or validators file is left and that the last run exits with 0.
# Prints the runs, the kills by signal, and the bytes the server sent: resumed by range, fetched
# again (sent twice or more) and in all.
# CRASH_RUNS (default 3) is the number of stopped runs; CRASH_RUNS=100 is the long form.
# Skipped without nginx, which serves the files at a paced rate with ranges and validators.
set -euo pipefail
cli=$1
bench=$2
runs=${CRASH_RUNS:-3}
[[ -x $cli ]] || { echo "skipped: $cli not built"; exit 77; }
for tool in nginx openssl /usr/bin/time; do
    PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
source "$bench/peers_lib.sh"
fail() { echo "FAIL: $*"; exit 1; }

make_certificates  # the configuration names them, though the files go over plain http
files=20
# Each connection is paced to 128 KiB a second and the files grow with the runs, so the 20 of
# them over the host's 6 connections take longer than the stopped runs together: every run is
# stopped in the middle of files, and the last one finishes them.
size=$((runs * 48 * 1024 > 256 * 1024 ? runs * 48 * 1024 : 256 * 1024))
# shellcheck disable=SC2016 # nginx variables
start_nginx '$status $body_bytes_sent "$http_range"' '
    limit_rate 128k;'
www=$work/nginx/www
for i in $(seq -w "$files"); do head -c "$size" /dev/urandom >"$www/k$i.mp3"; done
chmod -R a+rX "$www"
music=$work/music
mkdir -p "$music"
for i in $(seq -w "$files"); do echo "$base_http/k$i.mp3"; done >"$work/list"

# check_lines OUT: every result line of a run is true.
check_lines() {
    local kind first second name
    while IFS=$'\t' read -r kind first second; do
        case $kind in
            done)
                name=${first##*/}
                cmp -s "$first" "$www/$name" || fail "done, but $first is not the server's file" ;;
            failed)
                name=${first##*/}
                [[ ! -e $music/$name || $second == "stopped before $music/$name was compared"* ]] ||
                    fail "failed ($second), but $music/$name is there" ;;
            *) fail "unknown result line: $kind" ;;
        esac
    done <"$1"
}

signals=(KILL TERM INT)
declare -A kills=([KILL]=0 [TERM]=0 [INT]=0)
declare -A expected=([KILL]=137 [TERM]=143 [INT]=130)
finished_early=0
for run in $(seq "$runs"); do
    signal=${signals[$(((run - 1) % 3))]}
    "$cli" download --dir "$music" -i "$work/list" >"$work/out" 2>"$work/err" &
    pid=$!
    # A moment from 0.05 to 3 s into the run.
    sleep "$((RANDOM % 60 / 20)).$((RANDOM % 20 * 5))"
    if kill -s "$signal" "$pid" 2>/dev/null; then
        status=0
        wait "$pid" 2>/dev/null || status=$?
        if [[ $status == 0 ]]; then
            finished_early=$((finished_early + 1))
        else
            [[ $status == "${expected[$signal]}" ]] || fail "run $run: SIGKILL $signal gave $status"
            kills[$signal]=$((kills[$signal] + 1))
        fi
    else
        wait "$pid" || fail "run $run ended with $? before its signal: $(tail -n 3 "$work/err")"
        finished_early=$((finished_early + 1))
    fi
    check_lines "$work/out"
done

"$cli" download --dir "$music" -i "$work/list" >"$work/out" 2>"$work/err" ||
    fail "the last run failed: $(tail -n 5 "$work/err")"
check_lines "$work/out"
[[ $(grep -c '^done' "$work/out") == "$files" ]] || fail "the last run did not report every file done"
for i in $(seq -w "$files"); do
    cmp -s "$music/k$i.mp3" "$www/k$i.mp3" || fail "k$i.mp3 is not the server's file"
done
left=$(find "$music" -name '.*' -type f | wc -l)
[[ $left == 0 ]] || fail "$left part or validators files are left: $(ls -A "$music" | grep '^\.')"

# The bytes of the files' bodies the server sent: ranges other than the one-byte question of a
# file's size are resumed bytes; whatever was sent beyond one copy of every file was fetched again.
read -r resumed all <<<"$(awk '$3 != "\"bytes=0-0\"" { all += $2; if ($1 == 206) resumed += $2 }
    END { printf "%d %d\n", resumed, all }' "$work/nginx/access.log")"
again=$((all - files * size))
echo "runs: $runs stopped + 1 to the end; kills: SIGKILL ${kills[KILL]}, SIGTERM ${kills[TERM]}," \
    "SIGINT ${kills[INT]}; finished before its signal: $finished_early"
echo "bytes: $((files * size)) in the files, $all sent, $resumed resumed by range, $again fetched again"
echo "ok"
