#!/usr/bin/env bash
# Installs a built kanabell package with what it recommends, checks the installed programs,
# manual pages, icon and launcher entry, starts and closes the window under a private Xvfb,
# then purges the package and checks that none of its files is left. Changes the system: run it
# as root in a fresh Debian root (scripts/in-fresh-debian.sh), not on a development machine.
# Usage: scripts/ci/check-package.sh PATH/kanabell_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/retry.sh
(($# == 1)) || { echo "usage: scripts/ci/check-package.sh DEB" >&2; exit 64; }
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-package: $*" >&2
    exit 1
}
step() {
    echo "== $* ($SECONDS s)"
}

step "tools for the check"
scripts/packages/install.sh package-check

step "install $(basename "$deb") with its recommendations"
apt_retry update -qq
apt_retry install -y -qq -o APT::Install-Recommends=true "$deb" >/dev/null
version=$(dpkg-query -W -f='${Version}' kanabell)
for recommended in fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
    dpkg-query -W -f='${Status}\n' "$recommended" 2>/dev/null | grep -q 'ok installed' ||
        fail "$recommended was not installed with the package"
done

# The window uses the toolkit's platform interfaces: the package must name the Qt it was built
# with, as the Qt installed with it provides it.
step "the toolkit it was built with"
qt_abi=$(dpkg-query -W -f='${Provides}\n' 'libqt6core6*' | grep -o -E 'qt6-base-(private-)?abi' |
    head -n 1)
[[ -n "$qt_abi" ]] || fail "the installed Qt provides no qt6-base-abi to depend on"
dpkg-query -W -f='${Depends}\n' kanabell | grep -q -E "(^|, )$qt_abi \(= " ||
    fail "the package does not depend on $qt_abi: $(dpkg-query -W -f='${Depends}' kanabell)"

step "kanabell-romaji"
romaji=$(kanabell-romaji がっこう)
[[ "$romaji" == gakkou ]] || fail "kanabell-romaji がっこう printed '$romaji', not gakkou"
reported=$(kanabell-romaji --version)
[[ "$reported" == "kanabell-romaji ${version%%-*}" ]] ||
    fail "kanabell-romaji --version printed '$reported'; the package is $version"

step "manual pages, icon and launcher entry"
for page in kanabell kanabell-romaji; do
    zcat "/usr/share/man/man1/$page.1.gz" | grep -c '^\.TH' >/dev/null ||
        fail "no manual page for $page in /usr/share/man/man1"
done
for file in /usr/share/icons/hicolor/scalable/apps/org.kanabell.Kanabell.svg \
    /usr/share/icons/hicolor/48x48/apps/org.kanabell.Kanabell.png \
    /usr/share/metainfo/org.kanabell.Kanabell.metainfo.xml; do
    [[ -s "$file" ]] || fail "not installed: $file"
done
desktop-file-validate /usr/share/applications/org.kanabell.Kanabell.desktop ||
    fail "the launcher entry does not validate"

step "the window under Xvfb"
# The launcher entry's command, run as a desktop would: in a UTF-8 locale, from the user's
# home, here a scratch folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
source scripts/lib/private-xvfb.sh
start_private_xvfb 1024x768
(cd "$work" && LANG=C.UTF-8 exec kanabell) 2>"$work/kanabell.log" &
kanabell_pid=$!
trap 'kill "$kanabell_pid" 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
visible_windows() {
    xdotool search --onlyvisible --pid "$kanabell_pid" 2>/dev/null | wc -l
}
window_shown() {
    kill -0 "$kanabell_pid" 2>/dev/null || fail "kanabell ended at start: $(cat "$work/kanabell.log")"
    (($(visible_windows) > 0))
}
wait_for 60 window_shown || fail "no window within 60 s: $(cat "$work/kanabell.log")"
window=$(xdotool search --onlyvisible --pid "$kanabell_pid" | head -n 1)
echo "window $window: $(xdotool getwindowname "$window")"

# Closes it the way a user would without a window manager: File > Exit from the keyboard.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
menu_open() { (($(visible_windows) > 1)); }
wait_for 20 menu_open || fail "the File menu did not open"
xdotool key --clearmodifiers x
exited() { ! kill -0 "$kanabell_pid" 2>/dev/null; }
wait_for 20 exited || fail "the window did not close on File > Exit"
status=0
wait "$kanabell_pid" || status=$?
((status == 0)) || fail "kanabell ended with status $status: $(cat "$work/kanabell.log")"
if [[ -s "$work/kanabell.log" ]]; then
    echo "kanabell wrote on standard error:"
    sed 's/^/    /' "$work/kanabell.log"
fi

step "purge"
dpkg -L kanabell >"$work/files"
# Each path with its kind before the purge.
while read -r path; do
    if [[ -d "$path" && ! -L "$path" ]]; then echo "d $path"; else echo "f $path"; fi
done <"$work/files" >"$work/kinds"
apt_retry purge -y -qq kanabell >/dev/null
state=$(dpkg-query -W -f='${db:Status-Status}' kanabell 2>/dev/null || true)
[[ -z "$state" || "$state" == not-installed ]] || fail "kanabell is $state after the purge"
left=0
while read -r kind path; do
    [[ "$path" == /. || ! ( -e "$path" || -L "$path" ) ]] && continue
    # A folder may stay where another package still has it or holds something in it.
    if [[ "$kind" == d ]] && { dpkg-query -S "$path" >/dev/null 2>&1 ||
        [[ -n "$(ls -A "$path")" ]]; }; then
        continue
    fi
    echo "left after purge: $path" >&2
    left=1
done <"$work/kinds"
((left == 0)) || fail "files of the package were left after the purge"

step "kanabell $version: installed, ran and purged cleanly"
