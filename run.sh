#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel and runs it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-cli
exec build/vantrel/vantrel-cli info
