#!/usr/bin/env bash
# Bootstraps a minimal Debian root (debootstrap --variant=minbase) into a new folder, from the
# Debian archive this machine's apt uses, and writes the release's apt sources into it.
# A download can fail once and work a minute later: debootstrap is tried a few times.
# Usage: scripts/lib/fresh-debian/bootstrap-base.sh RELEASE TARGET   (TARGET must not exist)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/mirror.sh"
source "$here/../retry.sh"
release="$1"
target="$2"

mirror="$(debian_mirror)"
security="$(debian_security_mirror)"
# Each attempt starts from an empty target.
bootstrap() {
    rm -rf --one-file-system "$target" &&
        debootstrap --variant=minbase "$release" "$target" "$mirror"
}
echo "== debootstrap $release"
retry "debootstrap of $release" bootstrap

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -f "$target$keyring" ]] || keyring=/usr/share/keyrings/debian-archive-keyring.pgp
rm -f "$target/etc/apt/sources.list"
cat >"$target/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: $keyring
SOURCES

# This machine's archive may serve a dated snapshot whose Release files are past their
# Valid-Until; the root's apt then has to accept them as this machine's apt does.
if [[ "$(apt-config dump Acquire::Check-Valid-Until)" == *'"false"'* ]]; then
    echo 'Acquire::Check-Valid-Until "false";' >"$target/etc/apt/apt.conf.d/90snapshot-archive"
fi
rm -rf "${target:?}"/var/cache/apt/archives/*.deb
