#!/usr/bin/env bash
# vantrel-cli's result lines and exit codes against the demo web on 127.0.0.1: the stable
# "done<TAB>path<TAB>url" and "failed<TAB>url<TAB>text" lines of download, the rows of search,
# options given either way and after "--", a search no site answered, and standard output on a
# full device.
set -uo pipefail
cli=$1
demo=$2
# Builds that make only the core tests (the sanitizer runs) skip this check.
[[ -x $cli && -x $demo ]] || { echo "skipped: $cli or $demo not built"; exit 77; }

root=$(mktemp -d)
case_number=0
coproc DEMO { exec "$demo" --port 0 --pages 1 --links 2 --file-size 5000; }
trap 'kill "$DEMO_PID" 2>/dev/null; wait "$DEMO_PID" 2>/dev/null; rm -rf "$root"' EXIT
read -r -t 30 line <&"${DEMO[0]}"
port=${line##*:}
[[ $line == "listening 127.0.0.1:$port" ]] || { echo "unexpected first line: $line"; exit 1; }
export HOME=$root/home XDG_CONFIG_HOME= XDG_CACHE_HOME= no_proxy='*'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
base=http://127.0.0.1:$port
file=$base/mp3host1.example/music/Song.mp3
missing=$base/mp3host1.example/music/none.txt
site1=$base/musicseek.example/index.asp
site2=$base/zoekmuziek.example/index.asp
# Port 1 of 127.0.0.1: nothing listens there, so the connection is refused at once.
closed=http://127.0.0.1:1/index.asp
T=$'\t'

# Expected exit status, a pattern every line of standard output must match in turn (lines
# separated by ";;"; "-" for no output), a text standard error must hold, and the arguments.
# DIR is a fresh folder for each case; stdout goes to /dev/full where the arguments end in ">full".
while IFS='|' read -r expected lines message args; do
    dir=$root/out$((++case_number))
    mkdir -p "$dir"
    output=/dev/stdout
    [[ $args == *'>full' ]] && { output=/dev/full; args=${args%>full}; }
    eval "set -- $args"
    stdout=$("$cli" "$@" 2>"$root/stderr" >"$output")
    status=$?
    stderr=$(<"$root/stderr")
    what="vantrel-cli $args"
    [[ $status -eq $expected ]] || fail "$what: exit $status, expected $expected: $stderr"
    [[ $stderr == *"$message"* ]] || fail "$what: stderr lacks \"$message\": $stderr"
    eval "wanted=\"$lines\""
    [[ $wanted == - ]] && wanted=
    got=${stdout//$'\n'/;;}
    # shellcheck disable=SC2053
    [[ $got == $wanted ]] || fail "$what: stdout \"$got\", expected \"$wanted\""
done <<'CASES'
0|done${T}$dir/Song.mp3${T}$file||download --dir "$dir" "$file"
0|done${T}$dir/Song.mp3${T}$file||download --dir="$dir" -- "$file"
0|done${T}$dir/Song.mp3${T}$file||download "$file" --replace --dir "$dir"
1|failed${T}$missing${T}*HTTP 404*||download --dir "$dir" "$missing"
1|done${T}$dir/Song.mp3${T}$file;;failed${T}$missing${T}*404*||download --dir "$dir" "$file" "$missing"
1|-|writing the results to standard output failed: No space left on device|download --dir "$dir" "$file" >full
1|done${T}$dir/Song.mp3${T}$file;;failed${T}$missing${T}*404*||download --max-parallel 1 --limit-rate 1M --dir "$dir" "$file" "$missing"
0|Avaliable${T}5000${T}*.mp3${T}http://*;;Avaliable${T}5000${T}*;;Avaliable${T}5000${T}*;;Avaliable${T}5000${T}*|4 files listed|search --site1 "$site1" --site2="$site2" "Pink Floyd" Money
0|Avaliable${T}5000${T}*_x-*;;*;;*;;*||search --site1="$site1" --site2 "$site2" -- -x ""
1|-|writing the results to standard output failed: No space left on device|search --site1 "$site1" --site2 "$site2" "Pink Floyd" Money >full
1|-|no site gave a result page|search --site1 "$closed" --site2 "$closed" "Pink Floyd" Money
1|-|could not be read (Couldn't connect to server)|search --site1 "$closed" --site2 "$closed" "Pink Floyd" Money
0|http://*a-b-1-1.mp3;;http://*a-b-1-2.mp3||links "$site1?sartist=a&ssong=b&Start=1"
1|-|writing the results to standard output failed|info >full
CASES

# search --json: one JSON object a line per file, keys in order, unknown values null; info URL
# probes one address into the same object, and fails when the file cannot be downloaded.
json_lines=$("$cli" search --json --site1 "$site1" --site2 "$site2" "Pink Floyd" Money 2>/dev/null)
json_song='"status":"Avaliable","size":5000,"title":null,"artist":null,"album":null,'
json_song+='"length":0.3125,"bitrate":128,"vbr":false,"copies":1,"licence":null,'
json_song+='"licence_url":null,"page":null}'
[[ $(wc -l <<<"$json_lines") -eq 4 ]] || fail "search --json: 4 lines expected: $json_lines"
while IFS= read -r json_line; do
    [[ $json_line == '{"url":"http://127.0.0.1:'*'","name":"'*'",'"$json_song" ]] ||
        fail "search --json line: $json_line"
done <<<"$json_lines"
info_line=$("$cli" info "$file" 2>/dev/null)
[[ $info_line == '{"url":"'"$file"'","name":"Song.mp3",'"$json_song" ]] || fail "info URL: $info_line"
info_line=$("$cli" info "${closed/index.asp/gone.mp3}" 2>/dev/null)
info_status=$?
[[ $info_status -eq 1 && $info_line == '{"url":"http://127.0.0.1:1/gone.mp3","name":"gone.mp3",'*'"size":null,"title":null,'*'"bitrate":null,"vbr":null,"copies":1,'* ]] ||
    fail "info of a file that is not there: exit $info_status: $info_line"

# Addresses from standard input, after those of the command line, in the order listed.
list_dir=$root/list
from_stdin=$(printf '# songs\r\n\n  %s\r\n#%s\n' "$missing" "$file" |
    "$cli" download --dir "$list_dir" -i - "$file" 2>/dev/null)
[[ $from_stdin == "done${T}$list_dir/Song.mp3${T}$file"$'\n'"failed${T}$missing${T}"*404* ]] ||
    fail "download -i -: $from_stdin"

# The second site's note is there too: one reason for each site that gave no page.
notes=$("$cli" search --site1 "$closed" --site2 "${closed/index/other}" a b 2>&1 >/dev/null |
    grep -c 'could not be read')
[[ $notes -eq 2 ]] || fail "a reason for each unreachable site expected, $notes given"

# Progress lines give the bytes received and the length in one unit: a 2 MB file let out at
# 700 KB/s shows its first lines while less than 1 MB has arrived.
mkfifo "$root/slow"
"$demo" --port 0 --file-size 2000000 --bandwidth 700000 >"$root/slow" &
slow_pid=$!
exec {slow}<"$root/slow"
read -r -t 30 line <&"$slow"
progress=$("$cli" download --dir "$root/out" "http://${line#listening }/mp3host1.example/big.mp3" 2>&1 >/dev/null)
kill "$slow_pid"
wait "$slow_pid" 2>/dev/null
mixed=$(grep -E ' [0-9.]+ ([A-Za-z]+) of [0-9.]+ ([A-Za-z]+) ' <<<"$progress" |
    grep -vE ' [0-9.]+ ([A-Za-z]+) of [0-9.]+ \1 ')
[[ -z $mixed && $progress == *"1.91 MB of 1.91 MB  100%"* ]] || fail "progress lines: $progress"

[[ $failures -eq 0 ]] && echo "vantrel-cli results: ok"
exit $((failures > 0))
