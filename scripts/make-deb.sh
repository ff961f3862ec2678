#!/usr/bin/env bash
# Builds the Debian package build-deb/vantrel_<version>-<revision>_<arch>.deb from this tree: a
# build of its own with Debian's hardening flags (cmake/Hardening.cmake), of only what the
# package holds: vantrel and vantrel-cli in /usr/bin, the data in /usr/share/vantrel, the desktop
# entry, icons, AppStream metadata, manual pages, and the copyright and changelog in
# /usr/share/doc/vantrel. The home page and the maintainer can be set for it:
#   VANTREL_HOMEPAGE=https://example.net/vantrel/ VANTREL_MAINTAINER="Name <mail>" scripts/make-deb.sh
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
identity=()
[[ -n ${VANTREL_HOMEPAGE:-} ]] && identity+=("-DVANTREL_HOMEPAGE=$VANTREL_HOMEPAGE")
[[ -n ${VANTREL_MAINTAINER:-} ]] && identity+=("-DVANTREL_MAINTAINER=$VANTREL_MAINTAINER")
# The package is made from the install rules without building the tests and tools first.
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_HARDENING=ON \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${identity[@]}" >/dev/null
cmake --build build-deb --target vantrel vantrel-cli vantrel_man_page vantrel-cli_man_page \
    vantrel_debian_changelog >&2
rm -f build-deb/vantrel_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls "$PWD"/build-deb/vantrel_*.deb
