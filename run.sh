#!/usr/bin/env bash
# Sets up what is missing, builds Vantrel and opens the window program with the demo web as its
# HTTP proxy, so a search works on a machine without Internet. Without a display it runs a
# search through the demo web with the command-line companion instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

# The demo web stands in for the search sites and file hosts on this machine: it answers as the
# HTTP proxy for their names, so the program uses the real site addresses.
coproc DEMO { exec build/tools/demo-web/vantrel-demo-web --port 0; }
demo_pid=$DEMO_PID
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true' EXIT
read -r -t 30 line <&"${DEMO[0]}"
echo "Demo web: $line"
export http_proxy="http://${line#listening }" no_proxy=127.0.0.1
# The demo's own settings folder, whose Internet Archive and music library sites are the demo
# web's stand-ins and whose seed sites are on: the demo never reaches the real services.
export XDG_CONFIG_HOME=$PWD/build/demo-config
cli=build/vantrel/vantrel-cli
demo_root="http://${line#listening }"
for name in "Internet Archive" Openverse Jamendo ccMixter; do
    "$cli" engines remove "$name" >/dev/null 2>&1 || true
done
"$cli" engines add "Internet Archive" --archive "$demo_root"
"$cli" engines add Openverse --openverse "$demo_root"
"$cli" engines add Jamendo --jamendo "$demo_root" --client-id demo
"$cli" engines add ccMixter --ccmixter "$demo_root"
"$cli" engines enable MusicSeek
"$cli" engines enable ZoekMuziek

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): searching with vantrel-cli instead."
    build/vantrel/vantrel-cli search "Pink Floyd" "Money"
else
    build/vantrel/vantrel
fi
