#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel and runs it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-cli vantrel-demo-web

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

exec build/vantrel/vantrel-cli info
