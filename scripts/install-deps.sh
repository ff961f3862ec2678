#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vantrel need, but only those
# that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins
    libcurl4-openssl-dev libcanberra-dev libcpp-httplib-dev zlib1g-dev
    libgumbo-dev nlohmann-json3-dev libtag1-dev qt6-translations-l10n
    libssl-dev libmpg123-dev qt6-multimedia-dev
    fonts-dejavu-core curl openssl ripgrep nginx wget2 aria2 time python3-html5lib nodejs
    dpkg-dev file desktop-file-utils appstream groff-base lintian dbus-daemon
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
