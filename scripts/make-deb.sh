#!/usr/bin/env bash
# Builds the Debian package build/vantrel_<version>_<arch>.deb from a build of this tree:
# vantrel and vantrel-cli in /usr/bin, the data in /usr/share/vantrel, the desktop entry,
# icons, AppStream metadata and manual pages. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
rm -f build/vantrel_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/vantrel_*.deb
