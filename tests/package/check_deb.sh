#!/usr/bin/env bash
# Checks a built vantrel .deb: lintian finds no error and no warning; the desktop entry and the
# AppStream metadata it ships validate (pedantic, without a note); its file list is exactly what
# the source tree ships (the two executables, every data file, the desktop entry, metadata, icons,
# manual pages and the Debian documents); its dependencies name the libraries the executables
# link; its version is the metadata's latest release; and its executables carry the hardening.
set -euo pipefail
deb=$(realpath "$1")
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*"; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# Informational tags are shown, not failed on; the README explains those that stay.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"

metainfo=$(find "$unpacked/usr/share/metainfo" -name '*.metainfo.xml')
notes=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "AppStream: $notes"
grep -q '^[EWIP]: ' <<<"$notes" && fail "AppStream notes: $notes"
desktop-file-validate "$unpacked/usr/share/applications/vantrel.desktop" ||
    fail "the desktop entry does not validate"

expected=$(
    cd "$root/resources"
    printf '/usr/bin/%s\n' vantrel vantrel-cli
    find Language Flags Sounds Help -type f | sed 's|^|/usr/share/vantrel/|'
    echo /usr/share/applications/vantrel.desktop
    echo "/usr/share/metainfo/${metainfo##*/}"
    find icons/hicolor -type f | sed 's|^|/usr/share/|'
    printf '/usr/share/man/man1/%s.1.gz\n' vantrel vantrel-cli
    printf '/usr/share/doc/vantrel/%s\n' copyright changelog.Debian.gz html
    echo /usr/share/lintian/overrides/vantrel
)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|')
difference=$(diff <(sort <<<"$expected") <(sort <<<"$actual")) ||
    fail "file list differs (< expected, > in the package):"$'\n'"$difference"
[[ -f $unpacked/usr/share/doc/vantrel/html/English.html ]] || fail "the help link leads nowhere"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcurl4 libgumbo1 libtag1v5 libqt6widgets6 libcanberra0 qt6-qpa-plugins; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

version=$(dpkg-deb -f "$deb" Version)
release=$(grep -m1 -o '<release version="[^"]*"' "$metainfo")
[[ $release == "<release version=\"${version%-*}\"" ]] || fail "metadata's latest $release, package $version"
changelog=$(gzip -dc "$unpacked/usr/share/doc/vantrel/changelog.Debian.gz" | head -n 1)
[[ $changelog == "vantrel ($version) "* ]] || fail "changelog's first entry: $changelog"

for program in vantrel vantrel-cli; do
    binary=$unpacked/usr/bin/$program
    readelf -h "$binary" | grep -q 'DYN (Position-Independent Executable' || fail "$program is no PIE"
    readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW' || fail "$program lacks -z now"
    symbols=$(readelf --dyn-syms -W "$binary")
    fortified=$(grep -v __stack_chk_fail <<<"$symbols" | grep -c '__[a-z]*_chk@' || true)
    [[ $fortified -gt 0 ]] || fail "$program is not fortified"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program has no stack protector"
done
echo "package $(basename "$deb"): $(wc -l <<<"$actual") files, lintian clean, ok"
