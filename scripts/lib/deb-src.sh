# Sourced by the scripts that fetch Debian source packages (apt-get source).
# ensure_deb_src: when apt knows no source package, adds deb-src entries for the machine's own
# Debian archive and its security archive, same suites
# (/etc/apt/sources.list.d/kanabell-deb-src.sources), and runs apt-get update. Needs root then.
ensure_deb_src() {
    local source_list file
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
        echo "adding deb-src entries for the machine's Debian archive" >&2
        source_list=/etc/apt/sources.list.d/kanabell-deb-src.sources
        for file in /etc/apt/sources.list.d/*.sources; do
            [[ -f "$file" && "$file" != "$source_list" ]] || continue
            # The deb stanzas of the Debian archive and its security archive, as deb-src.
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ && /(^|\n)URIs:[^\n]*\/debian(-security)?\/?(\n|$)/ {
                    sub(/(^|\n)Types:[^\n]*/, "Types: deb-src"); print }' "$file"
        done >"$source_list.new"
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [[ -f "$file" ]] || continue
            awk '$1 == "deb" && $0 ~ /\/debian(-security)?\/? / { $1 = "deb-src"; print }' "$file"
        done | sed 's/^/# one-line: /' >>"$source_list.new"
        if ! grep -q '^Types: deb-src' "$source_list.new"; then
            grep '^# one-line: ' "$source_list.new" | sed 's/^# one-line: //' \
                >/etc/apt/sources.list.d/kanabell-deb-src.list
        fi
        sed -i '/^# one-line: /d' "$source_list.new"
        mv "$source_list.new" "$source_list"
        apt-get -o Acquire::Retries=3 update >&2
    fi
}
