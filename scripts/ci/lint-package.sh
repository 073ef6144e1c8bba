#!/usr/bin/env bash
# Checks built packages with lintian: any error or warning fails; the pedantic and
# informational findings are printed for a reader to weigh, and fail nothing.
# Usage: scripts/ci/lint-package.sh DEB...
set -euo pipefail
cd "$(dirname "$0")/../.."
(($#)) || { echo "usage: scripts/ci/lint-package.sh DEB..." >&2; exit 64; }

scripts/packages/install.sh package-lint
echo "lintian, informational and pedantic findings:"
lintian --display-info --pedantic --fail-on none "$@" || true
echo "lintian, errors and warnings:"
lintian --fail-on error,warning "$@"
echo "lintian: no errors, no warnings"
