#!/usr/bin/env bash
# Cross-builds kanabell-romaji.exe for Windows with MinGW-w64 into build-windows/, checks that it
# needs no DLL beyond the system's and carries the project's version, then runs the command
# line's tests and the converter's table of cases against it under Wine in a private prefix,
# next to the same tests of the Linux build (build-windows-host/, the tests' own programs). The
# tests include a large mixed text that both builds must turn into the same bytes.
# Then the window's sources, compile-checked (syntax only, against the build machine's
# headers). With --window the window is built instead, with Qt for Windows from the cache of
# scripts/windows-toolkit.sh (built first when it is not there: about an hour on two cores),
# packaged (scripts/package-windows.sh), and tested under Wine on a private Xvfb in a Japanese
# locale (code page 932): a QtTest program of the real window driven through Windows' own
# input, then the installer's silent install, the program started from its Start-menu shortcut,
# driven through X and read through UI Automation as a screen reader reads it (as far as Wine's
# UI Automation goes), and the silent uninstall.
# Installs what is missing.
# Usage: scripts/test-windows.sh [--window]
set -euo pipefail
cd "$(dirname "$0")/.."

with_window=false
case "${1:-}" in
--window) with_window=true ;;
"") ;;
*) echo "usage: scripts/test-windows.sh [--window]" >&2; exit 64 ;;
esac

# Each step's header says how long the run has taken so far.
step() { echo "== $1 (${SECONDS} s)"; }

scripts/packages/install.sh window windows

mingw=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
exe="$PWD/build-windows/bin/kanabell-romaji.exe"

step "Cross-building kanabell-romaji.exe"
cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DKANABELL_BUILD_WINDOW=OFF >/dev/null
cmake --build build-windows --target kanabell-romaji -- --quiet

# Only system DLLs: the MinGW runtime (libstdc++, libgcc, winpthread) is linked in.
imports=$("$mingw-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
echo "imports: $(echo $imports)"
if grep -viqE '^(KERNEL32|msvcrt)\.dll$' <<<"$imports"; then
    echo "kanabell-romaji.exe imports more than KERNEL32.dll and msvcrt.dll" >&2
    exit 1
fi

step "Building the Linux side of the tests"
cmake -S . -B build-windows-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANABELL_BUILD_BENCH=OFF \
    -DKANABELL_BUILD_WINDOW_TESTS=OFF \
    "-DKANABELL_WINDOWS_ROMAJI_COMMAND=$wine $exe" >/dev/null
cmake --build build-windows-host --target tst_cli tst_conversion kanabell-romaji \
    kanabell_ui_autogen -- --quiet

step "Starting Wine in a private prefix"
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
# No Mono or Gecko installer on the first start; arguments pass from UTF-8 to UTF-16.
export WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
stop_wine() {
    if [[ -d "$WINEPREFIX" ]]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap stop_wine EXIT
# Wine 10 complains on standard error without a runtime folder.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="$scratch/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# The prefix is made once; wineboot's complaint about the missing 32-bit half is expected.
"$wine" wineboot -i >/dev/null 2>&1
# A server that stays saves every test's run its start-up: wait for wineboot's to end, then
# start one that lasts until the trap stops it.
"$wineserver" -w
"$wineserver" -p

step "Version record and --version"
record_version=$("$mingw-windres" -i "$exe" -O rc | sed -n 's/.*VALUE "FileVersion", "\(.*\)"/\1/p')
program_version=$("$wine" "$exe" --version)
echo "version record: $record_version; --version: $program_version"
if [[ -z "$record_version" || "$program_version" != "kanabell-romaji $record_version" ]]; then
    echo "the version record and --version disagree" >&2
    exit 1
fi

step "Tests of the Linux and the Windows build"
ctest --test-dir build-windows-host -R '^(cli|conversion)(-windows)?$' --output-on-failure

# The window's sources as a Windows build compiles them, checked for errors only.
compile_check() {
    step "Compile-checking the window's sources for Windows"
    # What CMake would compile for the window on Windows: every shared source and the _win files,
    # none of the Unix ones (the _unix files and the D-Bus input-method backends). Qt 6.4 (Debian 12) installs
    # its Windows-only headers on Linux too; later Qt installs them only on Windows, and without
    # them no Qt GUI header compiles for Windows, so the check has nothing to stand on there.
    qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS)
    if [[ ! -f "$qt_headers/QtGui/qwindowdefs_win.h" ]]; then
        echo "skipped: the Qt headers in $qt_headers have no Windows part"
    else
        mkdir "$scratch/icu" && ln -s /usr/include/unicode "$scratch/icu/unicode"
        sources=()
        while IFS= read -r source; do
            case "$source" in
            *_unix.cpp | */Fcitx5InputMethod.cpp | */ibus/*) ;;
            *) sources+=("$source") ;;
            esac
        done < <(find ui -name '*.cpp' | sort)
        # Linux Qt headers declare their exports without dllimport; that warning is theirs.
        printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" "$mingw-g++-posix" -std=c++20 \
            -fsyntax-only -Wall -Wextra -Wpedantic -Werror -Wno-attributes \
            -DQT_NO_CAST_FROM_ASCII -DQT_USE_QSTRINGBUILDER \
            -I"$qt_headers" -I"$qt_headers/QtCore" -I"$qt_headers/QtGui" -I"$qt_headers/QtWidgets" \
            -I"$scratch/icu" -Iui -Iconversion \
            -Ibuild-windows-host/ui/kanabell_ui_autogen/include -Ibuild-windows-host/generated
        echo "${#sources[@]} window sources compile for Windows (syntax only)"
    fi
}

# The window under Wine, as shipped: built and packaged, tested in-process through Windows'
# input, then installed, started from its shortcut, driven through X and uninstalled.
window_tests() {
    local dist="$PWD/build-windows-window/dist" version folder installed shortcut key resources
    step "Building the window, the zip and the installer"
    scripts/package-windows.sh --output "$dist"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows-window/CMakeCache.txt)
    folder="$dist/kanabell-$version-windows-x64"
    # What Windows shows of the program before it runs: its icon, its version in the file's
    # properties, and the per-monitor DPI awareness it declares.
    resources=$("$mingw-windres" -i "$folder/kanabell.exe" -O rc)
    grep -q 'RT_ICON' <<<"$resources" || { echo "kanabell.exe has no icon" >&2; return 1; }
    grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" ||
        { echo "kanabell.exe's version record is not $version" >&2; return 1; }
    grep -q 'PerMonitorV2' <<<"$resources" ||
        { echo "kanabell.exe's manifest declares no per-monitor DPI awareness" >&2; return 1; }
    echo "kanabell.exe: icon, version $version, per-monitor DPI awareness"
    # The toolkit's Japanese texts beside it (the installer carries the folder's files, as
    # checked after installing).
    [[ -s "$folder/translations/qtbase_ja.qm" ]] ||
        { echo "the program's folder holds no translations/qtbase_ja.qm" >&2; return 1; }
    cmake -S . -B build-windows-window -DKANABELL_BUILD_TESTS=ON >/dev/null
    cmake --build build-windows-window --target tst_window_win tst_saving_win clipboard_formats \
        uia_reader -- --quiet

    step "Starting a private X server for Wine's windows"
    scripts/packages/install.sh windows-tests
    source scripts/private-xvfb.sh
    start_private_xvfb
    trap 'stop_wine; kill "$xvfb_pid" 2>/dev/null || true' EXIT
    # A Japanese Windows: code page 932, Japanese formats and messages. Wine reads the name
    # alone; the C library needs no such locale for it.
    wine_ja() { LC_ALL=ja_JP.UTF-8 "$wine" "$@"; }

    step "The window's tests under Wine (in the zip's folder, with QtTest beside it)"
    local tests="$scratch/window-tests" toolkit qt_version
    toolkit=$(scripts/windows-toolkit.sh --cached)
    qt_version=$(basename "$toolkit" | sed 's/^qt-//; s/[+-].*//')
    cp -r "$folder" "$tests"
    cp build-windows-window/bin/tst_window_win.exe build-windows-window/bin/tst_saving_win.exe \
        build-windows-window/bin/clipboard_formats.exe build-windows-window/bin/uia_reader.exe \
        "$toolkit/bin/Qt6Test.dll" "$tests/"
    # A test program's report goes to a file (Wine gives it no console to write to), shown
    # whatever the result; Wine shows the host's / as drive Z:.
    qtest() {
        local report="$scratch/$1.txt" status=0
        wine_ja "$tests/$1.exe" -o "Z:${report//\//\\},txt" || status=$?
        cat "$report" 2>/dev/null || echo "$1 wrote no report"
        return "$status"
    }
    qtest tst_saving_win
    qtest tst_window_win

    step "Installing silently"
    "$wine" "$dist/kanabell-$version-windows-x64-setup.exe" /S
    installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Kanabell"
    shortcut="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kanabell.lnk"
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kanabell'
    diff <(cd "$folder" && find . -type f | sort) \
        <(cd "$installed" && find . -type f ! -name uninstall.exe | sort)
    [[ -f "$shortcut" ]] || { echo "no Start-menu shortcut at $shortcut" >&2; return 1; }
    "$wine" reg query "$key" /v QuietUninstallString

    step "The installed window, started from its shortcut, driven through X and read through UI Automation"
    wine_ja start /unix "$shortcut"
    tests/windows/drive-through-x.sh "$wine" "$tests/clipboard_formats.exe" \
        "$tests/uia_reader.exe" "$qt_version"

    step "Uninstalling silently"
    "$wine" "$installed/uninstall.exe" /S
    # The uninstaller runs on from a copy of itself: wait (bounded) for it to finish.
    source tests/wait-until.sh
    gone() { [[ ! -e "$installed" && ! -e "$shortcut" ]]; }
    if ! wait_until 100 0.2 gone || "$wine" reg query "$key" >/dev/null 2>&1; then
        echo "the uninstaller left files, the shortcut or the registry key behind" >&2
        return 1
    fi
    echo "installed, started from the shortcut and uninstalled without a trace"
}

if $with_window; then
    window_tests
else
    echo "the window's sources are only compile-checked; --window builds and tests it under Wine"
    compile_check
fi
step "Done"
