# Sourced by the fresh-root scripts. debian_mirror and debian_security_mirror print the Debian
# and Debian security archive URIs this machine's apt uses, read from its sources at run time so
# that no host name is written into the repository.
sources_uris() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" ]] || continue
        # deb822 stanzas: print "URI SUITE..." for each deb stanza.
        awk '
            /^[ \t]*$/ { if (uri != "" && types ~ /(^| )deb( |$)/) print uri, suites; uri = suites = types = ""; next }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { $1 = ""; suites = $0 }
            /^Types:/ { $1 = ""; types = $0 }
            END { if (uri != "" && types ~ /(^| )deb( |$)/) print uri, suites }
        ' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" ]] || continue
        awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++; print $i, $(i + 1) }' "$file"
    done
}

debian_mirror() {
    local uri
    uri=$(sources_uris | awk '$0 !~ /-security/ && $1 ~ /\/debian\/?$/ { print $1; exit }')
    if [[ -z "$uri" ]]; then
        echo "no Debian archive found in this machine's apt sources" >&2
        return 1
    fi
    echo "${uri%/}"
}

debian_security_mirror() {
    local uri
    uri=$(sources_uris | awk '/-security/ { print $1; exit }')
    if [[ -z "$uri" ]]; then
        uri="$(debian_mirror)"
        uri="${uri%/debian}/debian-security"
    fi
    echo "${uri%/}"
}
