#!/usr/bin/env bash
# Checks a built vantrel .deb: its file list is exactly what the source tree ships (the two
# executables, every data file, the desktop entry, metadata, icons and manual pages), its
# dependencies name the libraries the executables link, and its version is the metadata's
# latest release.
set -euo pipefail
deb=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*"; exit 1; }

expected=$(
    cd "$root/resources"
    printf '/usr/bin/%s\n' vantrel vantrel-cli
    find Language Flags Sounds Help -type f | sed 's|^|/usr/share/vantrel/|'
    echo /usr/share/applications/vantrel.desktop
    echo /usr/share/metainfo/org.vantrel.Vantrel.metainfo.xml
    find icons/hicolor -type f | sed 's|^|/usr/share/|'
    printf '/usr/share/man/man1/%s.1.gz\n' vantrel vantrel-cli
)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|')
difference=$(diff <(sort <<<"$expected") <(sort <<<"$actual")) ||
    fail "file list differs (< expected, > in the package):"$'\n'"$difference"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcurl4 libgumbo1 libqt6widgets6 libcanberra0 qt6-qpa-plugins; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

version=$(dpkg-deb -f "$deb" Version)
release=$(grep -m1 -o '<release version="[^"]*"' "$root/resources/org.vantrel.Vantrel.metainfo.xml")
[[ $release == "<release version=\"$version\"" ]] || fail "metadata's latest $release, package $version"
echo "package $(basename "$deb"): $(wc -l <<<"$actual") files, ok"
