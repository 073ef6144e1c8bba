#!/usr/bin/env bash
# Builds the toolkit the window needs on Windows: Qt's Core, Gui, Widgets and Test libraries,
# the windows platform plugin and the Windows style, cross-compiled with MinGW-w64 from
# Debian's own qt6-base source package, of the same version as the build machine's Qt (whose
# moc, rcc and uic serve as host tools). The result is installed into a cache, one folder per
# source version, configure line and toolchain file, and reused while those stay the same. An
# interrupted build carries on where it stopped when run again.
# Progress goes to standard error; the toolkit's folder (a CMake prefix) is printed on
# standard output.
# Usage: scripts/windows/windows-toolkit.sh [--cached]
#   --cached  build nothing, install nothing: print the folder and exit 0 when the toolkit is
#             in the cache, exit 1 when it is not
#   KANABELL_TOOLKIT_CACHE  the cache folder (default /var/cache/kanabell-windows-toolkit)
#   KANABELL_TOOLKIT_JOBS   parallel compile jobs (default: the number of cores)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../../cmake/mingw-w64-x86_64.cmake"

cached_only=false
case "${1:-}" in
--cached) cached_only=true ;;
"") ;;
*) echo "usage: scripts/windows/windows-toolkit.sh [--cached]" >&2; exit 64 ;;
esac

say() { echo "windows-toolkit: $* (${SECONDS} s)" >&2; }

# The build machine's Qt is the host half, so the Windows half is of its version: the one
# installed, or the one apt would install.
if $cached_only; then
    version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) ||
        version=$(apt-cache policy qt6-base-dev | sed -n 's/^ *Candidate: //p')
else
    "$here/../packages/install.sh" windows-toolkit >&2
    version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
fi
qt_version=${version%%+*}

# Only what the window loads: no network, SQL, printing, OpenGL, D-Bus, XML or concurrency
# modules, no ICU (the window uses Windows' own locale and code-page functions), no FreeType
# (Windows draws its own fonts). Debian's source leaves out the tablet library, so tablet
# events must be off. PNG, the one image format the window reads, is built in. Direct2D stays
# on because the windows plugin's DirectWrite font database is compiled only with it; its 1.1
# level is off, which leaves out the direct2d platform plugin (a second copy of the windows
# plugin).
configure_args=(
    -release -shared -qt-host-path /usr -no-pkg-config -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-freetype -qt-harfbuzz -qt-zlib -qt-libpng -no-libjpeg
    -qt-pcre -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-tabletevent -no-feature-vulkan -no-feature-imageformat_bmp
    -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-gif -no-feature-ico
    -no-feature-sessionmanager -no-feature-direct2d1_1
)
# The same source gives the same bytes wherever and whenever it is built: the time the linker
# and rcc write is the source package's (SOURCE_DATE_EPOCH from its changelog), and the build
# folder is left out of the file names compiled in (for Qt's warnings).
reproducible_flags="-ffile-prefix-map=WORK/="
# The toolchain file counts without its comments and blank lines.
key=$(
    {
        echo "$version"
        printf '%s\n' "${configure_args[@]}"
        echo "$reproducible_flags SOURCE_DATE_EPOCH=changelog"
        grep -v -e '^\s*#' -e '^\s*$' "$toolchain"
    } | sha256sum | cut -c1-12
)
cache="${KANABELL_TOOLKIT_CACHE:-/var/cache/kanabell-windows-toolkit}"
name="qt-$version-$key"
prefix="$cache/$name"
if $cached_only; then
    [[ -f "$prefix/.complete" ]] || exit 1
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"

# One build per toolkit at a time; a second run waits for it, then uses it.
exec 9>"$cache/$name.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
    say "Qt $qt_version for Windows is in $prefix"
    echo "$prefix"
    exit 0
fi

work="$cache/work-$name"
mkdir -p "$work"
cd "$work"

# apt-get source needs a deb-src entry.
source "$here/../lib/deb-src.sh"
ensure_deb_src

if [[ ! -d source ]]; then
    say "fetching the qt6-base $version source package"
    rm -rf fetch && mkdir fetch
    (cd fetch && apt-get -o Acquire::Retries=3 source "qt6-base=$version" >&2)
    mv "$(find fetch -mindepth 1 -maxdepth 1 -type d)" source
    rm -rf fetch
fi

SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l source/debian/changelog -STimestamp)
export SOURCE_DATE_EPOCH
if [[ ! -f build/build.ninja ]]; then
    say "configuring Qt $qt_version for x86_64-w64-mingw32"
    rm -rf build && mkdir build
    compile_flags=${reproducible_flags//WORK/$work}
    (cd build && ../source/configure -prefix "$prefix" "${configure_args[@]}" -- -G Ninja \
        "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
        "-DCMAKE_C_FLAGS=$compile_flags" "-DCMAKE_CXX_FLAGS=$compile_flags" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >build.log 2>&1 || {
        tail -40 build.log >&2
        say "configure failed; its output is in $work/build.log"
        exit 1
    }
fi

say "building Qt $qt_version ($(ninja -C build -n 2>/dev/null | grep -c '^\[') steps left)"
# Ninja's status line every step, so a log shows how far it is.
NINJA_STATUS="[%f/%t %es] " ninja -C build -j "${KANABELL_TOOLKIT_JOBS:-$(nproc)}" >>build.log 2>&1 || {
    tail -40 build.log >&2
    say "the build failed; its output is in $work/build.log"
    exit 1
}

say "installing into $prefix"
rm -rf "$prefix"
cmake --install build >>build.log 2>&1
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
say "Qt $qt_version for Windows is in $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
