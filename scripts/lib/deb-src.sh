# Sourced by the scripts that fetch Debian source packages (apt-get source).
# ensure_deb_src: when apt knows no source package, adds deb-src entries for the machine's own
# Debian archive and its security archive, same suites
# (/etc/apt/sources.list.d/kanabell-deb-src.sources, or kanabell-deb-src.list where the machine
# lists its archives in the one-line format only), and runs apt-get update. Needs root then.
ensure_deb_src() {
    local sources_file=/etc/apt/sources.list.d/kanabell-deb-src.sources
    local list_file=/etc/apt/sources.list.d/kanabell-deb-src.list file
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
        echo "adding deb-src entries for the machine's Debian archive" >&2
        for file in /etc/apt/sources.list.d/*.sources; do
            [[ -f "$file" && "$file" != "$sources_file" ]] || continue
            # The deb stanzas of the Debian archive and its security archive, as deb-src.
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ && /(^|\n)URIs:[^\n]*\/debian(-security)?\/?(\n|$)/ {
                    sub(/(^|\n)Types:[^\n]*/, "Types: deb-src"); print }' "$file"
        done >"$sources_file.new"
        if grep -q '^Types: deb-src' "$sources_file.new"; then
            mv "$sources_file.new" "$sources_file"
        else
            # A machine with the one-line format only.
            rm "$sources_file.new"
            for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
                [[ -f "$file" && "$file" != "$list_file" ]] || continue
                awk '$1 == "deb" && $0 ~ /\/debian(-security)?\/? / { $1 = "deb-src"; print }' "$file"
            done >"$list_file.new"
            mv "$list_file.new" "$list_file"
        fi
        apt-get -o Acquire::Retries=3 update >&2
    fi
}
