#!/usr/bin/env bash
# Names Kanabell in the manifest that NSIS writes into an installer's or uninstaller's header,
# where NSIS names itself ("Nullsoft Install System v3.11-1", "Nullsoft.NSIS.exehead"). The file
# is changed in place and keeps its length, so that nothing in it moves; it fails when the file
# holds neither that manifest nor Kanabell's, so that a later NSIS that writes another one is
# noticed. Run by makensis (!packhdr, !uninstfinalize) from packaging/windows/kanabell.nsi.
# Usage: scripts/windows/installer-manifest.sh FILE
set -euo pipefail
[[ $# -eq 1 && -f "$1" ]] || { echo "usage: scripts/windows/installer-manifest.sh FILE" >&2; exit 64; }
# Bytes, not characters: the replacement is padded with spaces between the XML's elements and
# attributes, where they mean nothing.
perl -0777 -i -pe '
    sub padded {
        my ($text, $length) = @_;
        die "installer-manifest: \"$text\" is longer than what it replaces\n" if length $text > $length;
        return $text . " " x ($length - length $text);
    }
    my $named = s{<description>Nullsoft Install System[^<]*</description>}
                 {padded("<description>Kanabell セットアップ</description>", length $&)}ge;
    $named += s{name="Nullsoft\.NSIS\.exehead"}{padded(q{name="Kanabell.Setup"}, length $&)}ge;
    # An uninstaller NSIS made from a header already named is left as it is.
    die "installer-manifest: no manifest of NSIS in $ARGV\n"
        unless $named == 2 || m{<description>Kanabell セットアップ</description>};
' "$1"
