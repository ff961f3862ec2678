#!/usr/bin/env bash
# Builds the resource generator and writes the pictures, flags and sounds into resources/.
# Usage: tools/make-resources/make.sh [PREVIEW_PNG]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target make-resources
QT_QPA_PLATFORM=offscreen "$build/tools/make-resources/make-resources" "$root/resources" "$@"
