#!/usr/bin/env bash
# Checks that debian/changelog's newest entry carries the project's version, and that a
# package build with another version stops at configure time with a message saying so.
# Usage: package_version.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source_dir="$1"
project_version="$2"

# "kanabell (1.2.3) unstable; ..." -> 1.2.3; an epoch or Debian revision is not the project's.
package_version=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
upstream_version=${package_version#*:}
upstream_version=${upstream_version%-*}
if [[ "$upstream_version" != "$project_version" ]]; then
    echo "debian/changelog is at $package_version, the project at $project_version:" \
        "add a changelog entry (dch -v $project_version)" >&2
    exit 1
fi

build_dir=$(mktemp -d)
trap 'rm -rf "$build_dir"' EXIT
if output=$(cmake -S "$source_dir" -B "$build_dir" -G Ninja -DKANABELL_PACKAGE_VERSION=0.0.0.1 2>&1); then
    echo "configuring with package version 0.0.0.1 succeeded" >&2
    exit 1
fi
grep -q "The package version 0.0.0.1 differs from the project version $project_version" \
    <<<"$output" || { echo "$output" >&2; exit 1; }
echo "package version $package_version matches; a mismatch stops the build"
