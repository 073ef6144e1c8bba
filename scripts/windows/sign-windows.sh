#!/usr/bin/env bash
# Authenticode-signs Windows programs in place with osslsigncode when a key is given, and
# leaves them as they are when none is:
#   KANABELL_SIGN_PKCS12         the key with its certificate chain (.p12 or .pfx)
#   KANABELL_SIGN_PASSWORD_FILE  a file holding its password (none: the key has no password)
#   KANABELL_SIGN_TIMESTAMP      an RFC 3161 timestamp server's URL (none: no timestamp)
# The signature is added onto the finished bytes and the file keeps its modification time.
# Usage: scripts/windows/sign-windows.sh FILE...
set -euo pipefail

(($#)) || { echo "usage: scripts/windows/sign-windows.sh FILE..." >&2; exit 64; }
key="${KANABELL_SIGN_PKCS12:-}"
[[ -n "$key" ]] || exit 0
[[ -r "$key" ]] || { echo "sign-windows: cannot read the key $key" >&2; exit 1; }
options=(-pkcs12 "$key" -h sha256 -n Kanabell)
# The password goes through a file, never the command line, where other users could read it.
if [[ -n "${KANABELL_SIGN_PASSWORD_FILE:-}" ]]; then
    [[ -r "$KANABELL_SIGN_PASSWORD_FILE" ]] ||
        { echo "sign-windows: cannot read $KANABELL_SIGN_PASSWORD_FILE" >&2; exit 1; }
    options+=(-readpass "$KANABELL_SIGN_PASSWORD_FILE")
fi
[[ -z "${KANABELL_SIGN_TIMESTAMP:-}" ]] || options+=(-ts "$KANABELL_SIGN_TIMESTAMP")

for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        echo "sign-windows: could not sign $file" >&2
        exit 1
    fi
    rm -f "$signed.log"
    touch -r "$file" "$signed"
    mv "$signed" "$file"
    echo "signed $file"
done
