#!/usr/bin/env bash
# Cross-builds kanabell-romaji.exe for Windows with MinGW-w64 into build-windows/, checks that it
# needs no DLL beyond the system's and carries the project's version, then runs the command
# line's tests and the converter's table of cases against it under Wine in a private prefix,
# next to the same tests of the Linux build (build-windows-host/, the tests' own programs). The
# tests include a large mixed text that both builds must turn into the same bytes; then, on a
# private Xvfb (Wine's consoles are windows), what a Japanese console shows of its output.
# Then the window's sources, compile-checked (syntax only, against the build machine's
# headers). With --window the window is built instead, with Qt for Windows from the cache of
# scripts/windows/windows-toolkit.sh (built first when it is not there: about an hour on two cores),
# packaged (scripts/package-windows.sh), and tested under Wine on a private Xvfb in a Japanese
# locale (code page 932): a QtTest program of the real window driven through Windows' own
# input, then the installer's silent install, the program started from its Start-menu shortcut
# driven through X and read through UI Automation as a screen reader reads it (as far as Wine's
# UI Automation goes), and the silent uninstall. The installer tested is signed with a
# throw-away certificate; while the program runs, the uninstaller and the installer must fail
# and change nothing. Run by a user, they ask to close it first: Cancel changes nothing, and
# Retry once the program has ended uninstalls it (a helper answers their message box).
# Installs what is missing.
# Usage: scripts/windows/test-windows.sh [--window]
set -euo pipefail
cd "$(dirname "$0")/../.."

with_window=false
case "${1:-}" in
--window) with_window=true ;;
"") ;;
*) echo "usage: scripts/windows/test-windows.sh [--window]" >&2; exit 64 ;;
esac

# Each step's header says how long the run has taken so far.
step() { echo "== $1 (${SECONDS} s)"; }

scripts/packages/install.sh window windows

mingw=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
exe="$PWD/build-windows/bin/kanabell-romaji.exe"

step "Cross-building kanabell-romaji.exe"
cmake --preset windows-cli >/dev/null
cmake --build --preset windows-cli --target kanabell-romaji console_screen -- --quiet

# Only system DLLs: the MinGW runtime (libstdc++, libgcc, winpthread) is linked in.
imports=$("$mingw-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
echo "imports: $(echo $imports)"
if grep -viqE '^(KERNEL32|msvcrt)\.dll$' <<<"$imports"; then
    echo "kanabell-romaji.exe imports more than KERNEL32.dll and msvcrt.dll" >&2
    exit 1
fi

step "Building the Linux side of the tests"
cmake --preset windows-host "-DKANABELL_WINDOWS_ROMAJI_COMMAND=$wine $exe" >/dev/null
cmake --build --preset windows-host --target tst_cli tst_conversion kanabell-romaji \
    kanabell_ui_autogen -- --quiet

# Wine's consoles are windows: they, and the window's tests below, need an X server; and the
# prefix is made on it, as a user's is on their display. Made without one, Wine 10 kept a
# 1024x768 screen of its own, centred windows on that, and once a virtual desktop of the real
# size had run, put them 768 pixels low, off the screen.
step "Starting a private X server for Wine's windows"
scripts/packages/install.sh windows-tests
source scripts/lib/private-xvfb.sh
start_private_xvfb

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
trap 'stop_wine; kill "$xvfb_pid" 2>/dev/null || true' EXIT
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

# A Japanese console (code page 932) shows the text, not its UTF-8 bytes read as code page
# 932 ("ra繝ｼmen"); to a pipe the bytes stay those of Linux, as the tests above check.
step "The command line in a Japanese console"
screen=$("$wine" build-windows/bin/console_screen.exe 932 "Z:$exe らーめん がっこう")
expected=$'raーmen\ngakkou'
if [[ "$screen" != "$expected" ]]; then
    echo "the console shows $(printf %q "$screen"), not $(printf %q "$expected")" >&2
    exit 1
fi
echo "the console shows: ${screen//$'\n'/ }"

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
    # windres shows the manifest as a resource string, its quotes doubled.
    grep -q 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' <<<"$resources" ||
        { echo "kanabell.exe's manifest names no Common Controls 6" >&2; return 1; }
    echo "kanabell.exe: icon, version $version, per-monitor DPI awareness, Common Controls 6"
    # The toolkit's Japanese texts beside it (the installer carries the folder's files, as
    # checked after installing).
    [[ -s "$folder/translations/qtbase_ja.qm" ]] ||
        { echo "the program's folder holds no translations/qtbase_ja.qm" >&2; return 1; }
    # The licence texts of what it ships, from Debian's copyright files.
    local text
    for text in README Kanabell qt6-base qt6-translations gcc-mingw-w64 mingw-w64 \
        common-licenses/LGPL-3 common-licenses/GPL-3; do
        [[ -s "$folder/licenses/$text.txt" ]] ||
            { echo "the program's folder holds no licenses/$text.txt" >&2; return 1; }
    done
    grep -q 'GCC Runtime Library Exception' "$folder/licenses/gcc-mingw-w64.txt" ||
        { echo "licenses/gcc-mingw-w64.txt does not state the runtime exception" >&2; return 1; }
    # Kanabell's own terms allow what the LGPL requires for Qt.
    grep -q 'reverse engineer Kanabell to debug such modifications' "$folder/licenses/Kanabell.txt" ||
        { echo "licenses/Kanabell.txt does not allow changing Qt and debugging that" >&2; return 1; }
    # The guide the installer shows starts in Japanese, read as UTF-8 by its byte-order mark.
    [[ "$(head -c 3 "$folder/licenses/README.txt" | od -An -tx1 | tr -d ' \n')" == efbbbf ]] &&
        sed -n 1p "$folder/licenses/README.txt" | grep -q 'Kanabell for Windows のライセンス' ||
        { echo "licenses/README.txt does not start with its Japanese guide" >&2; return 1; }
    # Qt's source beside the downloads: every file each .dsc names, with the size and checksum
    # it gives, named by the licences and in SHA256SUMS.
    local dsc sum size file
    for dsc in "$dist"/qt6-base_*.dsc "$dist"/qt6-translations_*.dsc; do
        [[ -f "$dsc" ]] || { echo "no source package beside the downloads: $dsc" >&2; return 1; }
        while read -r sum size file; do
            [[ "$(stat -c %s "$dist/$file")" == "$size" &&
                "$(sha256sum <"$dist/$file" | cut -d ' ' -f 1)" == "$sum" ]] ||
                { echo "$file is not beside the downloads as $(basename "$dsc") has it" >&2; return 1; }
        done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ //p' "$dsc")
    done
    local source_file
    while IFS= read -r source_file; do
        grep -qF "$source_file" "$folder/licenses/README.txt" ||
            { echo "licenses/README.txt does not name $source_file" >&2; return 1; }
        grep -q "  $source_file\$" "$dist/SHA256SUMS" ||
            { echo "SHA256SUMS has no line for $source_file" >&2; return 1; }
    done < <(cd "$dist" && find . -maxdepth 1 -name 'qt6-*_*' -printf '%P\n')
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS)
    echo "Qt's source is beside the downloads: $(cd "$dist" && echo qt6-*_*)"
    # Every DLL shipped is named, by its path in the folder, where the licences say whose it is.
    local dll
    while IFS= read -r dll; do
        grep -qF "${dll//\//\\}" "$folder/licenses/README.txt" ||
            { echo "licenses/README.txt does not name $dll" >&2; return 1; }
    done < <(cd "$folder" && find . -name '*.dll' -printf '%P\n' | LC_ALL=C sort)
    # Without a key nothing is signed: no certificate table in the programs and the installer.
    unsigned() { "$mingw-objdump" -p "$1" | grep '^Entry 4 0*0 0*0 Security Directory' >/dev/null; }
    for file in "$folder/kanabell.exe" "$folder/kanabell-romaji.exe" \
        "$dist/kanabell-$version-windows-x64-setup.exe"; do
        unsigned "$file" || { echo "$file is signed without a key" >&2; return 1; }
    done
    # The installer carries the program's versions.
    resources=$("$mingw-windres" -i "$dist/kanabell-$version-windows-x64-setup.exe" -O rc)
    local product_version
    product_version=$("$mingw-windres" -i "$folder/kanabell.exe" -O rc |
        sed -n 's/.*VALUE "ProductVersion", "\(.*\)"/\1/p')
    grep -q "VALUE \"ProductVersion\", \"$product_version\"" <<<"$resources" &&
        grep -q " PRODUCTVERSION ${product_version//./, }, 0$" <<<"$resources" &&
        grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" ||
        { echo "the installer's versions are not $version and $product_version" >&2; return 1; }
    # Its manifest names Kanabell, not NSIS (the uninstaller's is checked once installed).
    # windres shows a manifest with other than ASCII in it as numbers: the file is read.
    names_kanabell() {
        grep -aq 'name="Kanabell\.Setup"' "$1" && ! grep -aq 'Nullsoft Install System\|Nullsoft\.NSIS' "$1"
    }
    names_kanabell "$dist/kanabell-$version-windows-x64-setup.exe" ||
        { echo "the installer's manifest names NSIS" >&2; return 1; }

    step "Packaging again, signed with a throw-away certificate"
    local keys="$scratch/keys" signed="$PWD/build-windows-window/dist-signed"
    mkdir -m 700 "$keys"
    openssl rand -hex 16 >"$keys/password"
    openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Kanabell test" \
        -keyout "$keys/key.pem" -out "$keys/certificate.pem" 2>/dev/null
    openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/certificate.pem" \
        -passout "file:$keys/password" -out "$keys/sign.p12"
    KANABELL_SIGN_PKCS12="$keys/sign.p12" KANABELL_SIGN_PASSWORD_FILE="$keys/password" \
        scripts/package-windows.sh --output "$signed"
    verify() { osslsigncode verify -CAfile "$keys/certificate.pem" -in "$1" >"$scratch/verify.txt" 2>&1 || {
        cat "$scratch/verify.txt" >&2
        echo "$1 carries no valid signature" >&2
        return 1
    }; }
    verify "$signed/kanabell-$version-windows-x64/kanabell.exe"
    verify "$signed/kanabell-$version-windows-x64/kanabell-romaji.exe"
    local setup="$signed/kanabell-$version-windows-x64-setup.exe"
    verify "$setup"
    echo "kanabell.exe, kanabell-romaji.exe and the installer are signed"

    cmake --preset windows -DKANABELL_BUILD_TESTS=ON >/dev/null
    cmake --build --preset windows --target tst_window_win tst_saving_win tst_placement_win \
        clipboard_formats uia_reader installer_prompt -- --quiet

    # A Japanese Windows: code page 932, Japanese formats and messages. Wine reads the name
    # alone; the C library needs no such locale for it.
    wine_ja() { LC_ALL=ja_JP.UTF-8 "$wine" "$@"; }

    step "The window's tests under Wine (in the zip's folder, with QtTest beside it)"
    local tests="$scratch/window-tests" toolkit qt_version
    toolkit=$(scripts/windows/windows-toolkit.sh --cached)
    qt_version=$(basename "$toolkit" | sed 's/^qt-//; s/[+-].*//')
    cp -r "$folder" "$tests"
    cp build-windows-window/bin/tst_window_win.exe build-windows-window/bin/tst_saving_win.exe \
        build-windows-window/bin/tst_placement_win.exe \
        build-windows-window/bin/clipboard_formats.exe build-windows-window/bin/uia_reader.exe \
        build-windows-window/bin/installer_prompt.exe "$toolkit/bin/Qt6Test.dll" "$tests/"
    # A test program's report goes to a file (Wine gives it no console to write to), shown
    # whatever the result; Wine shows the host's / as drive Z:.
    # With a second argument, in a Wine virtual desktop of that name, which draws title bars;
    # the desktop does not pass on the exit status, so the report's totals decide.
    # Test functions named after that argument (empty for no desktop) run alone.
    qtest() {
        local report="$scratch/$1.txt" status=0
        if [[ -z "${2:-}" ]]; then
            wine_ja "$tests/$1.exe" "${@:3}" -o "Z:${report//\//\\},txt" || status=$?
        else
            wine_ja explorer "/desktop=$2,1280x1024" "$tests/$1.exe" "${@:3}" \
                -o "Z:${report//\//\\},txt" || status=$?
            grep -q '^Totals: .*, 0 failed,' "$report" 2>/dev/null || status=1
        fi
        cat "$report" 2>/dev/null || echo "$1 wrote no report"
        return "$status"
    }
    qtest tst_saving_win
    qtest tst_window_win
    # Wine reporting Windows 11, where the toolkit would choose its Windows 11 style: the window
    # keeps the design's look there too.
    wine_ja winecfg /v win11
    local windows11_status=0
    qtest tst_window_win "" windowAsDesigned || windows11_status=$?
    wine_ja winecfg /v win10
    ((windows11_status == 0))
    qtest tst_placement_win KanabellPlacement
    # At 200 % (192 DPI) the main window is taller than the 1280x1024 screen, the more so with
    # Windows 11's taller title bar. A desktop of another name, started afresh at that DPI.
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
    local large_status=0
    KANABELL_TEST_DPI=192 qtest tst_placement_win KanabellPlacement192 || large_status=$?
    wine_ja winecfg /v win11
    KANABELL_TEST_DPI=192 qtest tst_placement_win KanabellPlacement192Windows11 || large_status=$?
    wine_ja winecfg /v win10
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
    ((large_status == 0))

    # The window, from the zip's folder, writes no file outside the folder it is started in
    # (msvcrt's tmpfile() would make one in the drive's root, or %TEMP% under Wine). Every
    # file it creates or opens for writing is traced.
    step "Nothing written outside the working folder"
    local work="$scratch/work" trace="$scratch/files.log" kanabell_pid
    mkdir "$work"
    (cd "$work" && LC_ALL=ja_JP.UTF-8 WINEDEBUG=+pid,+file exec "$wine" "$folder/kanabell.exe" \
        2>"$trace") &
    kanabell_pid=$!
    source tests/support/wait-until.sh
    shown() { xdotool search --onlyvisible --name '^Kanabell$' >/dev/null 2>&1; }
    wait_until 300 0.2 shown || { echo "the window did not open" >&2; return 1; }
    # Alt+F4 as the keyboard gives it, to the focused window: Wine 10's window refuses keys
    # sent to it by name (BadWindow).
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Kanabell$' | head -1)"
    xdotool key alt+F4
    wait_until 300 0.2 process_ended "$kanabell_pid" || { echo "Alt+F4 left it open" >&2; return 1; }
    # The program's own process traces first; other processes (Wine's services) also trace
    # here. Named pipes are no files. Wine writes paths with doubled backslashes.
    local process inside written
    process=$(grep -m 1 -o '^[0-9a-f]*:' "$trace")
    inside=$(printf 'L"Z:%s/' "$work" | sed 's|/|\\\\|g')
    written=$(grep "^$process[0-9a-f]*:trace:file:CreateFileW" "$trace" |
        grep -E 'GENERIC_WRITE|creation [1245] ' | grep -vF 'L"\\\\.\\pipe\\' |
        grep -viF "$inside" || true)
    if [[ -n "$written" ]]; then
        echo "the window wrote outside $work:" >&2
        echo "$written" >&2
        return 1
    fi
    echo "the window wrote no file outside its working folder"

    step "Installing silently (the signed installer)"
    "$wine" "$setup" /S
    installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Kanabell"
    shortcut="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kanabell.lnk"
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kanabell'
    diff <(cd "$folder" && find . -type f | sort) \
        <(cd "$installed" && find . -type f ! -name uninstall.exe | sort)
    [[ -f "$shortcut" ]] || { echo "no Start-menu shortcut at $shortcut" >&2; return 1; }
    "$wine" reg query "$key" /v QuietUninstallString
    # Settings lists the program under its own version, not the file version.
    "$wine" reg query "$key" /v DisplayVersion | grep -q "REG_SZ *$product_version\b" ||
        { echo "the uninstall entry's version is not $product_version" >&2; return 1; }
    verify "$installed/uninstall.exe"
    verify "$installed/kanabell.exe"
    # The size Settings shows, in KiB: the installed folder's.
    local estimated size
    estimated=$("$wine" reg query "$key" /v EstimatedSize | tr -d '\r' | sed -n 's/.*REG_DWORD *0x//p')
    estimated=$((16#${estimated:-0}))
    size=$(du -sk "$installed" | cut -f1)
    ((estimated * 10 > size * 9 && estimated < size * 11 / 10)) ||
        { echo "EstimatedSize is $estimated KiB; the folder holds $size KiB" >&2; return 1; }
    # The shortcut's description, which Windows shows as its tooltip (UTF-16 in the link).
    local description
    description=$(sed -n 's/^Comment\[ja\]=//p' packaging/org.kanabell.Kanabell.desktop)
    hex() { od -An -tx1 -v | tr -d ' \n'; }
    [[ "$(hex <"$shortcut")" == *"$(printf %s "$description" | iconv -t UTF-16LE | hex)"* ]] ||
        { echo "the shortcut has no description" >&2; return 1; }

    step "The installed window, started from its shortcut"
    source tests/support/wait-until.sh
    start_from_shortcut() {
        wine_ja start /unix "$shortcut"
        wait_until 300 0.2 shown || { echo "the installed window did not open" >&2; return 1; }
    }
    start_from_shortcut

    step "Uninstalling and installing while it runs: both fail and change nothing"
    windows_path() { "$wine" winepath -w "$1" | tr -d '\r'; }
    # Runs COMMAND LINE interactively, answers its question (ANSWER: cancel, or retry after
    # closing the program named) and checks the question's text and the exit status.
    asked_to_close() {
        local answer=$1 command=$2 status=$3 said expected
        # shellcheck disable=SC2086 # the answer and the program's name are two arguments
        said=$(wine_ja "$tests/installer_prompt.exe" $answer "$command") ||
            { echo "$said" >&2; return 1; }
        expected=$'Kanabell を終了してから、もう一度お試しください。\nexit code '"$status"
        [[ "$said" == "$expected" ]] ||
            { echo "asked and answered ($answer): $(printf %q "$said"), not $(printf %q "$expected")" >&2; return 1; }
        echo "asked: ${said%%$'\n'*}; $answer: ${said#*$'\n'}"
    }
    # Every file and folder with the time its inode last changed: a replaced or removed file
    # shows.
    state() { find "$installed" "$shortcut" -printf '%p %C@\n' | sort; }
    # The registered quiet command, run as software-management tools run it: its program and
    # its arguments, which hold no quotes or spaces.
    run_quiet_uninstall() {
        local command program arguments
        command=$("$wine" reg query "$key" /v QuietUninstallString | tr -d '\r' |
            sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
        [[ "$command" =~ ^\"([^\"]+)\"\ (.*)$ ]] ||
            { echo "QuietUninstallString is $command" >&2; return 125; }
        program=${BASH_REMATCH[1]}
        read -ra arguments <<<"${BASH_REMATCH[2]}"
        "$wine" "$program" "${arguments[@]}"
    }
    local before status
    before=$(state)
    status=0
    run_quiet_uninstall || status=$?
    ((status == 2)) ||
        { echo "the quiet uninstall ended with $status with the program running, not 2" >&2; return 1; }
    status=0
    "$wine" "$setup" /S || status=$?
    ((status != 0)) || { echo "the installer succeeded with the program running" >&2; return 1; }
    diff <(echo "$before") <(state) ||
        { echo "the program was changed while it ran" >&2; return 1; }
    "$wine" reg query "$key" /v QuietUninstallString >/dev/null
    echo "the quiet uninstall command (exit code 2) and the installer failed with the program" \
        "running and left it whole"
    # Run by a user, both ask to close it first: Cancel changes nothing and fails.
    local uninstall_here
    uninstall_here="\"$(windows_path "$installed/uninstall.exe")\" _?=$(windows_path "$installed")"
    asked_to_close cancel "$uninstall_here" 2
    asked_to_close cancel "\"$(windows_path "$setup")\"" 2
    diff <(echo "$before") <(state) ||
        { echo "Cancel changed the running program" >&2; return 1; }
    "$wine" reg query "$key" /v QuietUninstallString >/dev/null
    echo "asked to close it, the uninstaller and the installer cancelled and left it whole"

    step "The installed window driven through X and read through UI Automation"
    tests/windows/drive-through-x.sh "$wine" "$tests/clipboard_formats.exe" \
        "$tests/uia_reader.exe" "$qt_version"

    step "Installing again silently, now that it has ended"
    # Its process ends a moment after its window: until then the installer refuses, as tested.
    wait_until 60 0.5 "$wine" "$setup" /S ||
        { echo "the installer failed after the program ended" >&2; return 1; }
    diff <(cd "$folder" && find . -type f | sort) \
        <(cd "$installed" && find . -type f ! -name uninstall.exe | sort)

    # The uninstaller's own manifest names Kanabell too.
    names_kanabell "$installed/uninstall.exe" ||
        { echo "the uninstaller's manifest names NSIS" >&2; return 1; }

    step "Uninstalling with the registered quiet command"
    status=0
    run_quiet_uninstall || status=$?
    ((status == 0)) || { echo "the quiet uninstall ended with $status" >&2; return 1; }
    # Done when it returns: the program's files, the shortcut and the registry key are gone.
    local left
    left=$(find "$installed" "$shortcut" ! -name uninstall.exe ! -path "$installed" 2>/dev/null || true)
    [[ -z "$left" ]] || { echo "the quiet uninstall returned with these left:" >&2; echo "$left" >&2; return 1; }
    if "$wine" reg query "$key" >/dev/null 2>&1; then
        echo "the quiet uninstall returned with the registry key left" >&2
        return 1
    fi
    if [[ -e "$installed/uninstall.exe" ]]; then
        echo "the quiet uninstall command returned 0; uninstall.exe is left for its copy to delete"
    else
        echo "the quiet uninstall command returned 0 with everything gone"
    fi
    # The uninstaller itself and its folder go once it has ended, through a copy that outlives
    # it (and the interactive uninstaller below runs on from a copy): wait (bounded) for them.
    gone() { [[ ! -e "$installed" && ! -e "$shortcut" ]]; }
    left_no_trace() { wait_until 100 0.2 gone && ! "$wine" reg query "$key" >/dev/null 2>&1; }
    if ! left_no_trace; then
        echo "the uninstaller left itself or its folder behind" >&2
        return 1
    fi
    echo "installed, started from the shortcut and uninstalled quietly without a trace"

    step "Uninstalling interactively while it runs: closed, then Retry removes it"
    "$wine" "$setup" /S
    start_from_shortcut
    # As a user starts it: it runs on from a copy of itself, which the helper follows.
    asked_to_close "retry kanabell.exe" "\"$(windows_path "$installed/uninstall.exe")\"" 0
    if ! left_no_trace; then
        echo "Retry left files, the shortcut or the registry key behind" >&2
        return 1
    fi
    echo "asked to close it, then Retry uninstalled it without a trace"
}

if $with_window; then
    window_tests
else
    echo "the window's sources are only compile-checked; --window builds and tests it under Wine"
    compile_check
fi
step "Done"
