#!/usr/bin/env bash
# Installs the Debian package on this machine, uses it as an ordinary user with a fresh home
# folder and removes it again: `vantrel-cli info`, a search and a download through the demo
# web (as the HTTP proxy), checking that the music and temporary folders lie in that home and
# that nothing was written under /usr. Needs root (or sudo) for apt-get; refuses to run when
# a vantrel package is installed already, so it never removes one it did not install.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q "install ok installed"; then
    echo "vantrel is installed already; remove it first" >&2
    exit 1
fi

deb=$(scripts/make-deb.sh | tail -n 1)
# The demo web of the development build stands in for the sites and the file hosts.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-demo-web >/dev/null
user=nobody
group=$(id -gn "$user")
home=$(mktemp -d /tmp/vantrel-home.XXXXXX)
marker=$(mktemp)
installed=0
cleanup() {
    [[ -n ${demo_pid:-} ]] && { kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; }
    [[ $installed -eq 1 ]] && $sudo apt-get remove --purge -y -qq vantrel >/dev/null 2>&1
    rm -rf "$home" "$marker"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { printf '\n== %s\n' "$*"; }

step "apt-get install $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" 2>&1 |
    grep -vE '^(\(Reading database|Selecting previously|Preparing to unpack)' || true
installed=1
dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' vantrel
touch "$marker"

coproc DEMO { exec build/tools/demo-web/vantrel-demo-web --port 0 --pages 2 --links 3 --file-size 5000; }
demo_pid=$DEMO_PID
read -r -t 30 line <&"${DEMO[0]}"
proxy="http://${line#listening }"

# The command as the ordinary user, with nothing of this shell's environment but the proxy.
as_user() {
    $sudo env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 http_proxy="$proxy" no_proxy=127.0.0.1 \
        setpriv --reuid="$user" --regid="$group" --clear-groups -- "$@"
}
$sudo chown "$user:$group" "$home"

step "as $user, HOME=$home, no display: $(command -v vantrel) --version; vantrel-cli --version"
as_user vantrel --version
as_user vantrel-cli --version
step "vantrel-cli info"
info=$(as_user vantrel-cli info)
echo "$info"
step "the Internet Archive site points at the demo web, never the real archive"
as_user vantrel-cli engines remove "Internet Archive"
as_user vantrel-cli engines add "Internet Archive" --archive "$proxy"
step "vantrel-cli search 'Pink Floyd' Money (demo web $proxy as the HTTP proxy)"
rows=$(as_user vantrel-cli search "Pink Floyd" Money)
echo "$rows"
step "vantrel-cli download http://mp3host1.example/music/Pink_Floyd-Money-1-1.mp3"
url=http://mp3host1.example/music/Pink_Floyd-Money-1-1.mp3
result=$(as_user vantrel-cli download "$url" 2>/dev/null)
echo "$result"

step "checks"
music=$(sed -n 's/^MusicDir\t//p' <<<"$info")
[[ $music == "$home/Music/Vantrel/" ]] || fail "music folder $music is not in the fresh home"
[[ $(sed -n 's/^Data folder\t//p' <<<"$info") == /usr/share/vantrel ]] || fail "data folder"
[[ $(wc -l <<<"$rows") -eq 12 ]] || fail "12 result rows expected"
[[ $(grep -c $'^Avaliable\t5000\t' <<<"$rows") -eq 12 ]] || fail "every row available"
[[ $(stat -c %s "$music/Pink_Floyd-Money-1-1.mp3") -eq 5000 ]] || fail "downloaded file"
[[ $result == "done"$'\t'"${music}Pink_Floyd-Money-1-1.mp3"$'\t'"$url" ]] || fail "download line: $result"
echo "files in the fresh home:"
(cd "$home" && find . -mindepth 1 | sort | sed 's/^/  /')
written=$(find /usr \( -newer "$marker" -o -cnewer "$marker" \) -print 2>/dev/null)
[[ -z $written ]] || fail "written under /usr: $written"
echo "nothing written under /usr since the installation"
man -w vantrel-cli >/dev/null || fail "no manual page"
echo "manual page: $(man -w vantrel-cli)"
[[ -f /usr/share/doc/vantrel/copyright && -f /usr/share/doc/vantrel/html/English.html ]] ||
    fail "no copyright or help pages under /usr/share/doc/vantrel"
echo "documents: $(ls /usr/share/doc/vantrel | tr '\n' ' ')"

step "apt-get remove --purge vantrel"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq vantrel 2>&1 |
    grep -vE '^\(Reading database' || true
installed=0
[[ ! -e /usr/bin/vantrel-cli && ! -e /usr/share/vantrel ]] || fail "files left after removal"
echo "removed; /usr/bin/vantrel-cli and /usr/share/vantrel are gone"
echo "install check: ok"
