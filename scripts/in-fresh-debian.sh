#!/usr/bin/env bash
# Runs a command as root in a freshly bootstrapped minimal Debian root (debootstrap
# --variant=minbase), in a clone of this checkout's current commit (at /src unless told), and
# exits with the
# command's status. Nothing from this machine's installed packages leaks in: the root has what
# a new Debian machine has (no compiler, no pkg-config, no sudo, no X, only the C locales).
# The bootstrapped base of each release and the packages apt downloads are kept between runs
# under /var/cache/kanabell-fresh; each run works on its own copy, removed afterwards.
# Usage: scripts/in-fresh-debian.sh [--release bookworm|trixie] [--share HOSTDIR]
#                                    [--clone-at PATH] COMMAND [ARGS...]
#   --release   Debian 12 "bookworm" (default) or Debian 13 "trixie"
#   --share     bind HOSTDIR read-write at /share inside the root
#   --clone-at  where the clone goes inside the root, an absolute path (default /src); under
#               /root (mode 0700) it is where a new server's root user would clone it
# Example: scripts/in-fresh-debian.sh --release trixie scripts/test.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

release=bookworm
share=-
clone_at=/src
while (($#)); do
    case "$1" in
    --release) release="$2"; shift 2 ;;
    --share) share="$(cd "$2" && pwd)"; shift 2 ;;
    --clone-at) clone_at="$2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "in-fresh-debian: unknown option $1" >&2; exit 64 ;;
    *) break ;;
    esac
done
if (($# == 0)); then
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 64
fi
if [[ "$clone_at" != /?* || "/$clone_at/" == */../* ]]; then
    echo "in-fresh-debian: --clone-at needs an absolute path without .., not $clone_at" >&2
    exit 64
fi
case "$release" in
bookworm | trixie) ;;
*) echo "in-fresh-debian: release must be bookworm or trixie, not $release" >&2; exit 64 ;;
esac
if [[ $(id -u) -ne 0 ]]; then
    echo "in-fresh-debian: bootstrapping and entering a root needs root" >&2
    exit 1
fi
checkout="$(git -C "$here" rev-parse --show-toplevel)"
commit="$(git -C "$checkout" rev-parse HEAD)"

"$here/packages/install.sh" fresh-root

cache=/var/cache/kanabell-fresh
mkdir -p "$cache/$release/debs" "$cache/runs"

# The base, bootstrapped once per release and renewed after two weeks. One run bootstraps
# while the others wait for it.
(
    flock 9
    base="$cache/$release/base"
    if [[ -d "$base" && -z "$(find "$base" -maxdepth 0 -mtime +14)" ]]; then
        exit 0
    fi
    echo "== bootstrapping a $release base (once per machine, a few minutes)"
    rm -rf --one-file-system "$base.new"
    "$here/lib/fresh-debian/bootstrap-base.sh" "$release" "$base.new"
    rm -rf --one-file-system "$base"
    mv "$base.new" "$base"
) 9>"$cache/$release.lock"

root=""
ns_pid=""
cleanup() {
    local status=$? init_pid="" i
    trap - EXIT INT TERM
    if [[ -n "$ns_pid" ]] && kill -0 "$ns_pid" 2>/dev/null; then
        # The root's first process dies with its parent, and every process inside with it.
        init_pid="$(cat "/proc/$ns_pid/task/$ns_pid/children" 2>/dev/null || true)"
        kill -KILL "$ns_pid" 2>/dev/null || true
        wait "$ns_pid" 2>/dev/null || true
        for ((i = 0; i < 300; i++)); do
            [[ -n "$init_pid" ]] && kill -0 $init_pid 2>/dev/null || break
            sleep 0.1
        done
    fi
    if [[ -n "$root" && -d "$root" ]]; then
        # Keep what apt downloaded for the next run (links, no copies).
        cp -l -n "$root"/var/cache/apt/archives/*.deb "$cache/$release/debs/" 2>/dev/null || true
        # The mounts lived in the run's own namespace; should one still show here, undo it.
        findmnt -rn -o TARGET | grep -F "$root/" | sort -r | xargs -r -n 1 umount -l || true
        rm -rf --one-file-system "$root"
        rm -f "$root.lock"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each run holds a lock on its root for as long as it runs. A root whose lock is free was left
# by a run killed outright, which had no time to remove it: it is removed here (a few GB each).
# A minute's grace covers a run between making its lock and taking it.
for lock in "$cache"/runs/*.lock; do
    [[ -f "$lock" && -n "$(find "$lock" -maxdepth 0 -mmin +1)" ]] || continue
    (
        flock -n 9 || exit 0
        echo "== removing ${lock%.lock}, left by a run that was killed"
        rm -rf --one-file-system "${lock%.lock}"
        rm -f "$lock"
    ) 9<"$lock"
done

root="$(mktemp -d "$cache/runs/$release.XXXXXX")"
exec 8>"$root.lock"
flock 8
echo "== fresh $release root in $root"
cp -a "$cache/$release/base/." "$root/"
cp -l -n "$cache/$release/debs/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root is thrown away after the run, so dpkg need not flush every file it unpacks to the
# disk: a fifth of each install's time here, and what is installed stays the same.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/kanabell-unsafe-io"
mkdir -p "$(dirname "$root$clone_at")"
git clone --quiet --no-hardlinks "$checkout" "$root$clone_at"
git -C "$root$clone_at" checkout --quiet --detach "$commit"

echo "== running in the $release root: $*"
# Its own mount and PID namespaces: the mounts stay out of this machine's view, and nothing
# started inside outlives the run.
unshare --mount --propagation private --pid --fork --kill-child=SIGKILL -- \
    "$here/lib/fresh-debian/enter.sh" "$root" "$share" "$clone_at" "$@" <&0 &
ns_pid=$!
status=0
wait "$ns_pid" || status=$?
ns_pid=""
exit "$status"
