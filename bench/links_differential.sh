#!/usr/bin/env bash
# The differential of link finding: vantrel-cli links against the HTML5 parsing rules
# (python3-html5lib) and the WHATWG URL rules (Node.js) over real HTML pages of this machine,
# their ".html" link targets turned into ".mp3" (see links_differential.py). Takes every page
# under /usr/share, /usr/lib, /usr/libexec and /var/www, then pages of the Rust documentation
# (under ~/.rustup, every one so many in name order) up to PAGES pages (default 1500). Prints
# recall and precision (each must be at least 0.999) and every difference. Not part of
# ./test.sh: it takes minutes.
# usage: bench/links_differential.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
want=${PAGES:-1500}
/usr/bin/python3 -c 'import html5lib' 2>/dev/null ||
    { echo "python3-html5lib is not installed (scripts/install-deps.sh)" >&2; exit 1; }
command -v node >/dev/null || { echo "node is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target vantrel-cli >/dev/null
cli=$(find "$build" -name vantrel-cli -type f -perm -u+x | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

html() { find "$@" -type f \( -iname '*.html' -o -iname '*.htm' \) -size -4M 2>/dev/null | sort; }
html /usr/share /usr/lib /usr/libexec /var/www >"$work/pages"
have=$(wc -l <"$work/pages")
if ((have < want)) && [[ -d $HOME/.rustup ]]; then
    html "$HOME/.rustup" >"$work/more"
    more=$(wc -l <"$work/more")
    ((more > 0)) &&
        awk -v n=$((want - have)) -v m="$more" 'NR % int(m / n + 1) == 0' "$work/more" >>"$work/pages"
fi
/usr/bin/python3 "$root/bench/links_differential.py" "$cli" "$work/pages" "$work/copies"
