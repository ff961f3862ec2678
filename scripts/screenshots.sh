#!/usr/bin/env bash
# Re-makes the README pictures in docs/images/ from the real window program, off screen.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-screenshots vantrel_program_data vantrel-demo-web

# The pictures show a real search and real downloads through the demo web, which stands in for
# the search sites and file hosts as the HTTP proxy; it sends slowly, so the downloads are caught
# at work.
coproc DEMO { exec build/tools/demo-web/vantrel-demo-web --port 0 --bandwidth 262144; }
demo_pid=$DEMO_PID
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true' EXIT
read -r -t 30 line <&"${DEMO[0]}"
http_proxy="http://${line#listening }" no_proxy=127.0.0.1 QT_QPA_PLATFORM=offscreen \
    build/tools/screenshots/vantrel-screenshots build/vantrel docs/images "http://${line#listening }"
