#!/usr/bin/env bash
# Builds the fuzz targets (page scanner, link rules, hive reader, language-file reader, answer
# headers) with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# straight from the sources they test, and runs each for a while. Any crash fails the run.
# usage: run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=${2:-30}
clang=${CLANGXX:-clang++}
if ! command -v "$clang" >/dev/null; then
    echo "fuzzers skipped: $clang is not installed"
    exit 0
fi
search=$root/src/core/search
settings=$root/src/core/settings
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -I "$root/src")

declare -A sources=(
    [anchor_scanner]="$search/anchor_scanner.cpp $search/char_refs.cpp $search/ascii_text.cpp"
    [url]="$search/url_resolver.cpp $search/uri_reference.cpp $search/link_rules.cpp
           $search/found_file.cpp $search/ascii_text.cpp $root/src/core/app/file_name_escapes.cpp"
    [reg_file]="$settings/reg_file.cpp $settings/registry_hive.cpp"
    [ini_file]="$root/src/core/language/ini_file.cpp $settings/registry_hive.cpp
                $root/src/core/app/text_file.cpp"
    [response_head]="$root/src/core/transfer/response_head.cpp"
)
declare -A seeds=(
    [anchor_scanner]=$'<A HREF="Song.MP3">x</a><a href=\'b&amp;c.mp3\'><a  href="&#x41;">'
    [url]=$'http://h.example/dir/index.asp?s=a&start=11\n../files/a.mp3?start=21#f\nstart'
    [reg_file]=$'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Vantrel]\n"MusicDir"="/m/\\"x\\"\\n"\n@="d"\n'
    [ini_file]=$'61232\n; c\n[vantrel]\n61232 = "Error: Got status code "\n15=\'Artist: \'\n'
    [response_head]=$'HTTP/1.1 206 Partial Content\r\nContent-Length: 1000\r\nContent-Range: bytes 0-999/5000\r\nLocation: /x.mp3\r\n\r\n'
)

for target in anchor_scanner url reg_file ini_file response_head; do
    binary=$out/${target}_fuzz
    # shellcheck disable=SC2086
    "$clang" "${flags[@]}" "$root/tests/fuzz/${target}_fuzz.cpp" ${sources[$target]} -o "$binary"
    corpus=$out/${target}_corpus
    mkdir -p "$corpus"
    printf '%s' "${seeds[$target]}" >"$corpus/seed"
    echo "fuzzing $target for ${seconds}s"
    (cd "$out" && "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=0 "$corpus" 2>"$out/${target}.log") \
        || { tail -n 40 "$out/${target}.log"; echo "fuzzer $target failed"; exit 1; }
done
echo "fuzzers: no crash"
