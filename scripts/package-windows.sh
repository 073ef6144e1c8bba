#!/usr/bin/env bash
# Builds Kanabell for Windows on Debian: the toolkit (scripts/windows/windows-toolkit.sh, cached), then
# kanabell.exe and kanabell-romaji.exe cross-compiled with MinGW-w64, then in dist/windows/
#   kanabell-VERSION-windows-x64.zip         the portable program: the two programs and exactly
#                                            the DLLs and plugins they load, stripped, and the
#                                            toolkit's Japanese translations
#   kanabell-VERSION-windows-x64-setup.exe   the installer (NSIS), per user, silent with /S
#   qt6-base_*, qt6-translations_*           the source of the Qt they carry, as Debian
#                                            publishes it (scripts/windows/windows-sources.sh)
#   SHA256SUMS                               the checksums of all of these
# Both hold licenses/, the licence texts of what they ship (scripts/windows/windows-licenses.sh). With
# KANABELL_SIGN_PKCS12 set, the programs, the uninstaller and the installer are Authenticode-
# signed (scripts/windows/sign-windows.sh); without it nothing is signed.
# The same commit gives the same unsigned bytes (scripts/check-reproducible.sh checks it): every
# time written is SOURCE_DATE_EPOCH, the date of the commit built unless the caller sets it.
# Installs what is missing.
# Usage: scripts/package-windows.sh [--toolkit-only] [--output DIR]
#   --toolkit-only  only build (or find) the toolkit, to warm the cache of a new machine
set -euo pipefail
cd "$(dirname "$0")/.."

toolkit_only=false
output="$PWD/dist/windows"
while (($#)); do
    case "$1" in
    --toolkit-only) toolkit_only=true; shift ;;
    --output) output="$2"; shift 2 ;;
    *) echo "usage: scripts/package-windows.sh [--toolkit-only] [--output DIR]" >&2; exit 64 ;;
    esac
done

step() { echo "== $1 (${SECONDS} s)"; }

# One time for every artefact: the linker, strip and rcc write it, and the zip and the
# installer take the files' times, set to it below. It is the commit's date, so git must be
# there to read it: without git a checkout would silently get the changelog's date, and bytes
# other than those of the same commit built elsewhere. Outside a git checkout (a tarball), the
# date of the package's changelog, said as such.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    scripts/lib/install-missing.sh git
    if git rev-parse --verify -q HEAD >/dev/null 2>&1; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
    else
        SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p;T;q' debian/changelog)" +%s)
        echo "package-windows: not a git checkout: the files' times are the changelog's date" \
            "($(date -u -d "@$SOURCE_DATE_EPOCH" +%F)), not a commit's"
    fi
fi
export SOURCE_DATE_EPOCH
# The zip writes local times, sort follows the locale and new files the umask: all fixed, so
# that the user's settings do not reach the bytes.
export TZ=UTC LC_ALL=C.UTF-8
umask 022

step "The toolkit for Windows"
toolkit=$(scripts/windows/windows-toolkit.sh)
if $toolkit_only; then
    exit 0
fi
scripts/packages/install.sh windows-package

mingw=x86_64-w64-mingw32
build=build-windows-window
step "Cross-building kanabell.exe and kanabell-romaji.exe"
cmake --preset windows "-DCMAKE_PREFIX_PATH=$toolkit" >/dev/null
# rcc writes the time into the resources it compiles; a build folder made at another commit
# would keep the old one, so those are compiled again.
if [[ "$(cat "$build/source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]]; then
    find "$build" -path '*/.rcc/qrc_*.cpp' -delete
    echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"
fi
cmake --build "$build" --target kanabell kanabell-romaji
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

name="kanabell-$version-windows-x64"
step "Gathering $name"
mkdir -p "$output"
folder="$output/$name"
rm -rf "$folder" && mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
cp "$build/bin/kanabell.exe" "$build/bin/kanabell-romaji.exe" "$folder/"
# The plugins the window loads: the Windows platform and the Windows style (the Vista style
# up to Qt 6.6; from 6.7 one plugin holds it and the Windows 11 style, chosen on Windows 11).
cp "$toolkit/plugins/platforms/qwindows.dll" "$folder/platforms/"
styles=("$toolkit"/plugins/styles/q{modernwindows,windowsvista}style.dll)
for style in "${styles[@]}"; do
    if [[ -f "$style" ]]; then
        cp "$style" "$folder/styles/"
    fi
done
[[ -n "$(ls "$folder/styles")" ]] || { echo "the toolkit has no Windows style plugin" >&2; exit 1; }
# The toolkit's Japanese texts (context menus, dialog buttons), which the window loads from
# translations/ beside it: Debian's file, built from the same Qt release as the toolkit.
translation=$(dpkg -L qt6-translations-l10n | grep '/qtbase_ja\.qm$' | head -n 1) || true
[[ -f "$translation" ]] || { echo "qt6-translations-l10n holds no qtbase_ja.qm" >&2; exit 1; }
cp "$translation" "$folder/translations/"

# Every DLL these import, found in the toolkit or the MinGW runtime, and what those import in
# turn. DLLs found in neither are Windows' own.
search=("$toolkit/bin" /usr/lib/gcc/$mingw/*-posix /usr/$mingw/lib)
imports_of() { "$mingw-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll)
while ((${#pending[@]})); do
    file="${pending[0]}"
    pending=("${pending[@]:1}")
    while read -r dll; do
        [[ -e "$folder/$dll" ]] && continue
        for dir in "${search[@]}"; do
            # Windows names are case-blind.
            found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
            if [[ -n "$found" ]]; then
                cp "$found" "$folder/$dll"
                pending+=("$folder/$dll")
                break
            fi
        done
    done < <(imports_of "$file")
done
# strip writes SOURCE_DATE_EPOCH as each file's PE timestamp, and the PE checksum with it.
"$mingw-strip" --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
mapfile -t qt_sources < <(scripts/windows/windows-sources.sh "$output")
touch -d "@$SOURCE_DATE_EPOCH" "${qt_sources[@]/#/$output/}"
scripts/windows/windows-licenses.sh "$folder" "${qt_sources[@]}"
scripts/windows/sign-windows.sh "$folder/kanabell.exe" "$folder/kanabell-romaji.exe"
chmod -R u=rwX,go=rX "$folder"
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$folder" && find . -type f | sort | sed 's|^\./||')

step "Zip"
rm -f "$output/$name.zip"
# In name order, with the folders, and without the extra fields of owner and exact times.
(cd "$output" && find "$name" | sort | zip -q -X -@ "$name.zip")
ls -l "$output/$name.zip"

step "Installer"
nsis_lists=$(mktemp -d)
trap 'rm -rf "$nsis_lists"' EXIT
# One File line per file, from its own folder; the uninstaller removes the same files, then
# the folders deepest first.
(
    cd "$folder"
    find . -type d | sort | sed 's|^\./\{0,1\}||' | while read -r dir; do
        echo "SetOutPath \"\$INSTDIR${dir:+\\${dir//\//\\}}\""
        find "./$dir" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$folder/${file#./}\""
        done
    done
    echo 'SetOutPath "$INSTDIR"'
) >"$nsis_lists/files.nsh"
(
    cd "$folder"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
) >"$nsis_lists/remove.nsh"
# The finish page's picture: the icon on white, in the size of NSIS's wizard pictures, as a
# 24-bit BMP, which holds no time or name. NSIS packs it as a file, with the file's time.
magick=$(command -v magick || command -v convert)
"$magick" -size 164x314 xc:white packaging/icons/kanabell-128.png -gravity center \
    -geometry +0-40 -composite -alpha off -type TrueColor "BMP3:$nsis_lists/wizard.bmp"
touch -d "@$SOURCE_DATE_EPOCH" "$nsis_lists/wizard.bmp"
product_version=$("$mingw-windres" -i "$folder/kanabell.exe" -O rc |
    sed -n 's/.*VALUE "ProductVersion", "\(.*\)"/\1/p')
# The uninstaller is signed inside makensis, before it is packed.
sign=()
[[ -z "${KANABELL_SIGN_PKCS12:-}" ]] || sign=("-DSIGN=$PWD/scripts/windows/sign-windows.sh")
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DPRODUCT_VERSION=$product_version" \
    "${sign[@]}" "-DSOURCE=$folder" \
    "-DFILES=$nsis_lists/files.nsh" "-DREMOVE=$nsis_lists/remove.nsh" \
    "-DICON=$PWD/packaging/icons/kanabell.ico" "-DWIZARD=$nsis_lists/wizard.bmp" \
    "-DHEADER=$nsis_lists/header.dat" "-DMANIFEST=$PWD/scripts/windows/installer-manifest.sh" \
    "-DOUTFILE=$output/$name-setup.exe" \
    packaging/windows/kanabell.nsi
scripts/windows/sign-windows.sh "$output/$name-setup.exe"
ls -l "$output/$name-setup.exe"

step "Checksums"
scripts/lib/write-sums.sh "$output" "$name.zip" "$name-setup.exe" "${qt_sources[@]}"
# The sizes a download page gives, as this build made them.
for download in "$name.zip" "$name-setup.exe"; do
    bytes=$(stat -c %s "$output/$download")
    echo "$download: $(sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$bytes") bytes" \
        "($(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB)"
done
step "Done"
