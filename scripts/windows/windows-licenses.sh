#!/usr/bin/env bash
# Writes licenses/ into the Windows program's folder: the licence texts and notices of what it
# ships, each taken from the Debian package it was built from (Qt from the qt6-base source
# package of the build machine's Qt, its Japanese translations, the MinGW-w64 GCC runtime and
# winpthreads), the common licence texts those files refer to, Kanabell's own terms, and a
# README.txt saying which component is which, its exact Debian version and where its source is:
# in Japanese first (the installer shows it), then in English, UTF-8 with a byte-order mark so
# that Notepad and NSIS read it as such. SOURCE_FILE... are the files of Qt's source put beside
# the downloads (scripts/windows/windows-sources.sh), which it names.
# Usage: scripts/windows/windows-licenses.sh FOLDER SOURCE_FILE...
set -euo pipefail
cd "$(dirname "$0")/../.."

[[ $# -ge 2 && -d "$1" ]] ||
    { echo "usage: scripts/windows/windows-licenses.sh FOLDER SOURCE_FILE..." >&2; exit 64; }
licenses="$1/licenses"
rm -rf "$licenses"
mkdir -p "$licenses/common-licenses"

# Binary package whose copyright file is copied, and the name the copy gets. qt6-base-dev is
# the build machine's Qt, of the same source version as the Windows toolkit built from it.
components=(
    "qt6-base-dev qt6-base"
    "qt6-translations-l10n qt6-translations"
    "gcc-mingw-w64-x86-64-posix-runtime gcc-mingw-w64"
    "mingw-w64-x86-64-dev mingw-w64"
)
source_of() { dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"; }

for component in "${components[@]}"; do
    read -r package name <<<"$component"
    copyright="/usr/share/doc/$package/copyright"
    [[ -s "$copyright" ]] || { echo "no copyright file at $copyright" >&2; exit 1; }
    cp -L "$copyright" "$licenses/$name.txt"
    # Debian's copyright files name the long common licences by their path instead of
    # quoting them; a Windows user has no such folder, so the texts travel along.
    grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*' "$copyright" | sed 's/\.$//' |
        while read -r text; do
            if [[ -f "$text" ]]; then
                cp -L "$text" "$licenses/common-licenses/$(basename "$text").txt"
            fi
        done
done
# Kanabell's own terms, as its Debian package states them.
cp debian/copyright "$licenses/Kanabell.txt"

read -r qt_source qt_version < <(source_of qt6-base-dev)
qt_release=${qt_version%%[+-]*}
# The Windows style's plugin as the folder holds it (its name changed with Qt 6.7).
styles=("$1"/styles/*.dll)
[[ -f "${styles[0]}" ]] || { echo "no style plugin in $1/styles" >&2; exit 1; }
style="styles/$(basename "${styles[0]}")"
read -r translations_source translations_version < <(source_of qt6-translations-l10n)
read -r gcc_source gcc_version < <(source_of gcc-mingw-w64-x86-64-posix-runtime)
gcc_binary_version=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime)
read -r mingw_source mingw_version < <(source_of mingw-w64-x86-64-dev)
# The source files, one a line, indented as the text below has them.
beside=$(printf '        %s\n' "${@:2}")
{
printf '\xef\xbb\xbf'
cat <<EOF
Kanabell for Windows のライセンス

このフォルダーには、Kanabell 本体と、Kanabell が
使うライブラリ（Qt など）が入っています。それぞれの
ライセンス文書は、英語の原文のまま、この licenses
フォルダーにあります。どのファイルが何のものかは、
この案内の後の英語の部分に詳しく書いてあります。

Kanabell.txt
    kanabell.exe と kanabell-romaji.exe（Kanabell
    本体）の使用条件です。Qt のライブラリを改変して
    差し替えることと、その改変をデバッグするために
    Kanabell をリバースエンジニアリングすることは、
    この条件でも認めています。

qt6-base.txt、qt6-translations.txt
    Qt $qt_release のライブラリ（Qt6Core.dll、
    Qt6Gui.dll、Qt6Widgets.dll、platforms と styles
    のプラグイン）と日本語訳（translations 内の
    qtbase_ja.qm）は、GNU Lesser General Public
    License（LGPL）第 3 版で配布しています
    （common-licenses\\LGPL-3.txt と GPL-3.txt）。
    ビルドに使った Qt のソースコードそのものを、この
    ダウンロードと同じ場所で配布しています:
$beside

gcc-mingw-w64.txt、mingw-w64.txt
    実行時ライブラリ libstdc++-6.dll、
    libgcc_s_seh-1.dll、libwinpthread-1.dll の
    ライセンスです。

Qt の差し替え
    Kanabell は、同じフォルダーにある Qt の DLL を
    読み込みます。これらは、自分でビルドした
    Qt $qt_release（またはバイナリ互換のある新しい
    Qt 6）に置き換えて使うことができます。


Kanabell for Windows: licences of what this folder holds

Kanabell.txt
    kanabell.exe and kanabell-romaji.exe: Kanabell's own terms.

qt6-base.txt
    Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll and
    ${style//\//\\}: Qt $qt_release, licensed under the GNU Lesser
    General Public License version 3 (common-licenses\\LGPL-3.txt, which adds to
    common-licenses\\GPL-3.txt), with the third-party code built into them listed in
    this file. Built without changes from Debian's source package $qt_source,
    version $qt_version.

qt6-translations.txt
    translations\\qtbase_ja.qm: the Japanese texts of Qt's own dialogs and menus,
    from Debian's source package $translations_source, version $translations_version
    (https://snapshot.debian.org/package/$translations_source/$translations_version/).

gcc-mingw-w64.txt
    libstdc++-6.dll and libgcc_s_seh-1.dll (and the same runtime linked into
    kanabell-romaji.exe): the GCC runtime libraries, licensed under the GNU
    General Public License version 3 with the GCC Runtime Library Exception
    (quoted in this file). From Debian's source package $gcc_source, version
    $gcc_version (binary package version $gcc_binary_version)
    (https://snapshot.debian.org/package/$gcc_source/$gcc_version/).

mingw-w64.txt
    libwinpthread-1.dll (and the MinGW-w64 start-up code linked into both
    programs): MinGW-w64's winpthreads and runtime, from Debian's source package
    $mingw_source, version $mingw_version
    (https://snapshot.debian.org/package/$mingw_source/$mingw_version/).

common-licenses\\
    The full texts of the licences that the files above name by their path.

The source of Qt
    The exact source this build of Qt and its Japanese texts were made from is
    distributed from the same place as this download, beside it:
$beside
    These are Debian's source packages as Debian publishes them; "dpkg-source -x"
    unpacks each .dsc. They can also be had with
        apt-get source $qt_source=$qt_version $translations_source=$translations_version
    or from https://snapshot.debian.org/package/$qt_source/$qt_version/.

Replacing the Qt libraries
    Kanabell loads Qt from the DLLs beside it. You may replace Qt6Core.dll,
    Qt6Gui.dll, Qt6Widgets.dll and the plugins in platforms\\ and styles\\ with
    your own build of Qt $qt_release (or a later, binary-compatible Qt 6 release)
    for 64-bit MinGW-w64 with the posix thread model, for example one built from
    the source above: Kanabell will use them. Kanabell's terms (Kanabell.txt)
    allow that, and reverse engineering Kanabell to debug such changes.
EOF
} >"$licenses/README.txt"
