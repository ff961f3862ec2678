#!/usr/bin/env bash
# Re-makes the README pictures in docs/images/ from the real window program, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-screenshots vantrel_program_data
QT_QPA_PLATFORM=offscreen build/tools/screenshots/vantrel-screenshots build/vantrel docs/images
