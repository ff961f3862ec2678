#!/usr/bin/env bash
# A long fuzz campaign: every fuzz target for a number of runs (default 10 million each) under
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from the seed corpus kept under
# tests/fuzz/corpus/. A crash input is saved under tests/fuzz/crashes/TARGET/, where
# run_fuzzers.sh (and so ./test.sh) replays it from then on; the campaign then goes on with the
# next target. Prints the runs, the coverage (covered edges and features) and the corpus size
# of each target. Not part of ./test.sh: it takes hours on two cores. Run it on an otherwise idle
# machine: the time-out of an input is taken on the wall clock, so a starved fuzzer reports a
# time-out that is none (replay the saved input to tell).
# usage: campaign.sh [RUNS_PER_TARGET] [TARGET...]
# WORK_DIR (default build/fuzz-campaign) keeps the grown corpora, so a second campaign goes on
# where the first stopped.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-10000000}
shift $(($# > 0 ? 1 : 0))
work=$(mkdir -p "${WORK_DIR:-$root/build/fuzz-campaign}" && cd "${WORK_DIR:-$root/build/fuzz-campaign}" && pwd)
command -v "${CLANGXX:-clang++}" >/dev/null || { echo "clang++ is not installed" >&2; exit 1; }
# shellcheck source=tests/fuzz/fuzz_targets.sh
source "$root/tests/fuzz/fuzz_targets.sh"
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${fuzz_targets[@]}")

failed=0
printf '%-15s %12s %8s %8s %7s %10s %s\n' target runs cov ft corpus seconds result
for target in "${targets[@]}"; do
    build_fuzz_target "$target" "$work"
    corpus=$work/${target}_corpus
    crashes=$root/tests/fuzz/crashes/$target
    mkdir -p "$corpus" "$crashes"
    log=$work/$target.log
    started=$(date +%s)
    result=clean
    (cd "$work" && "./${target}_fuzz" -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$root/tests/fuzz/corpus/$target" \
        >"$log" 2>&1) || {
        failed=1
        result="CRASH (see $log, input under $crashes)"
        grep -q 'run interrupted' "$log" && result="interrupted"
    }
    took=$(($(date +%s) - started))
    executed=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log")
    # The last status line: "#N  DONE  cov: C ft: F corp: K/..."
    read -r cov ft corp < <(grep -E '^#[0-9]+' "$log" | tail -n 1 |
        awk '{ for (i = 1; i < NF; ++i) { if ($i == "cov:") c = $(i + 1); if ($i == "ft:") f = $(i + 1);
               if ($i == "corp:") k = $(i + 1) } print c, f, k }')
    printf '%-15s %12s %8s %8s %7s %10s %s\n' "$target" "${executed:-?}" "${cov:-?}" "${ft:-?}" \
        "${corp%%/*}" "$took" "$result"
done
exit "$failed"
