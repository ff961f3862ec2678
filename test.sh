#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel with its tests and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure

# The fuzz targets of the page scanner and the link rules, 30 s each (skipped without clang).
tests/fuzz/run_fuzzers.sh build/fuzz 30
