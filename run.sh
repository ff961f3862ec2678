#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel and opens the window program; without a display it
# runs the command-line companion instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

# A search through the demo web, which stands in for the search sites and file hosts on this
# machine: it answers as the HTTP proxy for their names, so the real site addresses are used.
demo_search() {
    coproc DEMO { exec build/tools/demo-web/vantrel-demo-web --port 0; }
    local demo_pid=$DEMO_PID line
    read -r -t 30 line <&"${DEMO[0]}"
    echo "Demo web: $line"
    http_proxy="http://${line#listening }" no_proxy= \
        build/vantrel/vantrel-cli search "Pink Floyd" "Money" || true
    kill "$demo_pid"
    wait "$demo_pid" || true
}
demo_search

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running vantrel-cli instead."
    exec build/vantrel/vantrel-cli info
fi
exec build/vantrel/vantrel
