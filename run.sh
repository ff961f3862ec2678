#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel and opens the window program; without a display it
# runs the command-line companion instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running vantrel-cli instead."
    exec build/vantrel/vantrel-cli info
fi
exec build/vantrel/vantrel
