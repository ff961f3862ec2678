#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel with its tests and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure

# The fuzz targets of the link extraction, the link rules, the hive and language-file readers and
# the answer headers: the crash inputs kept under tests/fuzz/crashes/ again, then 30 s each from
# the seed corpus (skipped without clang). tests/fuzz/campaign.sh is the long campaign.
tests/fuzz/run_fuzzers.sh build/fuzz 30

# A tiny run of the download benchmark: vantrel-cli download end to end beside curl, wget2 and
# aria2c, from nginx over HTTP and HTTPS.
RUNS=1 BIG_BYTES=1048576 COUNT=3 SMALL_BYTES=65536 MANY_COUNT=20 MANY_BYTES=65536 \
    bench/download.sh >/dev/null

# A small run of the window benchmark: found files listed in the real window off screen, with the
# longest stall of its UI thread (reported, not judged: one slow flush of the disk shows there).
build/bench/search_window_bench 2000 1 2>/dev/null
# The settings load from a hive of 40,000 values.
build/bench/hive_load_bench 40000 3

# The core tests again under ThreadSanitizer (Debian's Qt is not built for it, so the window
# tests would only report Qt's own code), then the core and the window tests under
# AddressSanitizer with UBSan.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizers/tsan.supp"
export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_UI=OFF \
    -DVANTREL_SANITIZE=thread >/dev/null
cmake --build build-tsan --target core_tests
ctest --test-dir build-tsan --output-on-failure
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_UI=ON \
    -DVANTREL_SANITIZE=address >/dev/null
ui_tests=()
for source in tests/ui/*_test.cpp; do
    name=${source##*/}
    ui_tests+=("ui_${name%.cpp}")
done
cmake --build build-asan --target core_tests resources_tests "${ui_tests[@]}"
ctest --test-dir build-asan --output-on-failure

# The Debian package: lintian clean (no error, no warning), its desktop entry and AppStream
# metadata valid (appstreamcli --pedantic, without a note), its files, dependencies, version and
# hardening as they should be.
tests/package/check_deb.sh "$(scripts/make-deb.sh | tail -n 1)"
