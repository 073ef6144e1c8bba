# shellcheck shell=bash
# Sourced: private_locale NAME makes the locale NAME (ja_JP.UTF-8, ja_JP.eucJP) usable by
# LC_ALL=NAME. A locale the system lacks (a new machine has only C and C.UTF-8) is generated
# from glibc's sources (the package locales) into a private folder found through LOCPATH, which
# it exports: no root needed and nothing changed on the machine. The folder, if any, is in
# private_locale_dir; the caller removes it.
private_locale_dir=""

private_locale() {
    local name="$1" language rest codeset modifier charmap supported map
    [[ -n "$(LC_ALL="$name" locale 2>&1 >/dev/null)" ]] || return 0
    language="${name%%.*}"
    rest="${name#*.}"
    codeset="${rest%%@*}"
    modifier=""
    [[ "$rest" != *@* ]] || modifier="@${rest#*@}"
    # The character map by the name glibc's list of supported locales gives it.
    charmap=""
    while read -r supported map; do
        if [[ "${supported%%.*}" == "$language" && "$supported" == *.* &&
            "$(private_locale_normalized "${supported#*.}")" == "$(private_locale_normalized "$codeset$modifier")" ]]; then
            charmap="$map"
            break
        fi
    done </usr/share/i18n/SUPPORTED
    if [[ -z "$charmap" ]]; then
        echo "$name is not a locale glibc supports (/usr/share/i18n/SUPPORTED)" >&2
        return 1
    fi
    private_locale_dir="$(mktemp -d)"
    # Unprivileged helpers read it too.
    chmod 755 "$private_locale_dir"
    echo "generating $name ($charmap) in $private_locale_dir"
    localedef --no-warnings=ascii -i "$language$modifier" -f "$charmap" \
        "$private_locale_dir/$language.$(private_locale_normalized "$codeset")$modifier"
    # The system's own locales (C.UTF-8) stay in reach.
    export LOCPATH="$private_locale_dir:/usr/lib/locale"
    if [[ -n "$(LC_ALL="$name" locale 2>&1 >/dev/null)" ]]; then
        echo "$name was generated but cannot be set" >&2
        return 1
    fi
}

# glibc compares character set names in lower case without punctuation (eucJP = EUC-JP).
private_locale_normalized() { tr -d -c '[:alnum:]' <<<"$1" | tr '[:upper:]' '[:lower:]'; }
