#!/usr/bin/env bash
# Builds the fuzz targets, runs every crash input kept under tests/fuzz/crashes/ through its
# target again, then fuzzes each target for a while from the seed corpus under
# tests/fuzz/corpus/. Any crash fails the run.
# usage: run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=${2:-30}
if ! command -v "${CLANGXX:-clang++}" >/dev/null; then
    echo "fuzzers skipped: ${CLANGXX:-clang++} is not installed"
    exit 0
fi
# shellcheck source=tests/fuzz/fuzz_targets.sh
source "$root/tests/fuzz/fuzz_targets.sh"

for target in "${fuzz_targets[@]}"; do
    build_fuzz_target "$target" "$out"
    binary=$out/${target}_fuzz
    crashes=("$root/tests/fuzz/crashes/$target"/*)
    if [[ -e ${crashes[0]} ]]; then
        echo "replaying ${#crashes[@]} crash input(s) of $target"
        "$binary" "${crashes[@]}" >"$out/${target}.replay.log" 2>&1 ||
            { tail -n 40 "$out/${target}.replay.log"; echo "fuzzer $target: a kept crash input still crashes"; exit 1; }
    fi
    corpus=$out/${target}_corpus
    mkdir -p "$corpus"
    echo "fuzzing $target for ${seconds}s"
    (cd "$out" && "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=0 "$corpus" "$root/tests/fuzz/corpus/$target" 2>"$out/${target}.log") \
        || { tail -n 40 "$out/${target}.log"; echo "fuzzer $target failed"; exit 1; }
done
echo "fuzzers: no crash"
