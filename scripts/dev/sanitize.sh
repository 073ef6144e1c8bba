#!/usr/bin/env bash
# Builds the whole project again with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs the test suite there. Any finding stops the test that made it, so it
# shows as a failed test. Needs an X server like scripts/test.sh (which calls this).
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/packages/install.sh hardening

if [[ ! -f build-asan/build.ninja ]]; then
    echo "Configuring the sanitizer build in build-asan/..."
    cmake --preset asan
fi
echo "Building with AddressSanitizer and UndefinedBehaviorSanitizer..."
cmake --build --preset asan

# Leaks are checked too; the suppressions name only system libraries (see the file).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/dev/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Qt 6.8 (Debian 13) asks the desktop portal for its settings version at start-up and keeps the
# call's watcher until the answer arrives; with no portal on the test bus the watcher outlives
# the program and counts as a leak. The lookup is turned off for this run only, rather than
# suppressing allocations under Qt's services, so that no leak report at all is hidden.
export QT_NO_XDG_DESKTOP_PORTAL=1
# Not the GNOME session: there the toolkit's Wayland plugin loads Mesa's EGL driver, and at exit
# the driver's allocations and the Wayland objects behind the clipboard are never freed; their
# stacks end in the driver, which has no frame pointers, so no suppression could name them
# without hiding ours too. The rest of the program on Wayland is checked here under sway and Weston.
ctest --test-dir build-asan --output-on-failure -E '^gnome$'
