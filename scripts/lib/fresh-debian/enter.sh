#!/usr/bin/env bash
# Runs a command as root in a prepared Debian root with /proc, /dev, a read-only /sys and a tmpfs
# on /tmp, in the folder WORKDIR of the root (the clone's), with a clean environment. Meant to
# run as the first process of its own mount and PID namespaces (scripts/in-fresh-debian.sh
# starts it so): when it ends, the kernel stops every process still running inside and drops
# every mount made here.
# Usage: scripts/lib/fresh-debian/enter.sh ROOT SHARE_DIR|- WORKDIR COMMAND [ARGS...]
set -euo pipefail
root="$1"
share="$2"
workdir="$3"
shift 3

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R -l "${mounted[i]}" 2>/dev/null || true
    done
}
trap unmount_all EXIT
# As the first process of a PID namespace this shell gets no signal it has no handler for.
trap 'exit 130' INT
trap 'exit 143' TERM

# A proc of this PID namespace, so that the root sees only its own processes.
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /dev "$root/dev" && mounted+=("$root/dev")
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounted+=("$root/tmp")
# The machine's /sys with its cgroups, read-only as in a container: libsystemd looks a process's
# unit up there, and GNOME Shell stops starting its X11 services when /sys/fs/cgroup is missing.
mount --rbind /sys "$root/sys" && mounted+=("$root/sys")
findmnt -R -r -n -o TARGET "$root/sys" | while read -r target; do
    mount -o remount,bind,ro "$(printf '%b' "$target")"
done
if [[ "$share" != - ]]; then
    mkdir -p "$root/share"
    mount --bind "$share" "$root/share" && mounted+=("$root/share")
fi

environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
if [[ -t 1 && -n "${TERM:-}" ]]; then
    environment+=("TERM=$TERM")
fi
status=0
chroot "$root" /usr/bin/env -i "${environment[@]}" /bin/sh -c 'cd "$0" && exec "$@"' \
    "$workdir" "$@" || status=$?
exit "$status"
