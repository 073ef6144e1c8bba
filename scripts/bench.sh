#!/usr/bin/env bash
# Runs every benchmark side by side on the same input and prints one table: each measurement,
# its reference, the goal and whether it is met. Not part of the test suite.
# Usage: scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/dev/setup.sh --tests
scripts/lib/install-missing.sh libbenchmark-dev libxcb1-dev icu-devtools time
cmake --build --preset dev-tests --target bench_converter bench_window empty_window window_start \
    kanabell-corpus -- --quiet

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
source scripts/lib/private-xvfb.sh
start_private_xvfb 1280x1024

work=$(mktemp -d)
trap 'rm -rf "$work"; kill "$xvfb_pid" 2>/dev/null || true' EXIT
bin=build/bin
rows=()
# row NAME MEASURED REFERENCE GOAL MET
row() { rows+=("$1|$2|$3|$4|$5"); }
# Whether an awk condition holds, as yes/no.
holds() { awk "BEGIN { exit !($1) }" && echo yes || echo no; }
now_ns() { date +%s%N; }
# Best of three wall-clock runs of a command, in seconds.
best_of_3() {
    local best="" start end
    for _ in 1 2 3; do
        start=$(now_ns)
        "$@"
        end=$(now_ns)
        best=$(awk -v b="$best" -v t="$(((end - start) / 1000))" \
            'BEGIN { t /= 1e6; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

echo "Converter in process (10 MB)..." >&2
$bin/bench_converter --benchmark_format=csv --benchmark_filter='^(Converter/0|IcuTransliterator|Memcpy)' \
    2>/dev/null >"$work/converter.csv"
ms() { awk -F, -v n="\"$1\"" '$1 == n { print $3 }' "$work/converter.csv"; }
converter=$(ms Converter/0/repeats:5_median)
icu=$(ms IcuTransliterator/0/iterations:1)
memcpy=$(ms Memcpy/0/repeats:5_median)
row "converter vs ICU Hiragana-Latin" "$converter ms" "$icu ms" ">= 100x faster" \
    "$(holds "$icu / $converter >= 100") ($(awk "BEGIN { printf \"%.0fx\", $icu / $converter }"))"
row "converter vs memcpy" "$converter ms" "$memcpy ms" "<= 20x slower" \
    "$(holds "$converter / $memcpy <= 20") ($(awk "BEGIN { printf \"%.0fx\", $converter / $memcpy }"))"

echo "Command line (100 MB)..." >&2
$bin/kanabell-corpus 100000000 >"$work/100MB.txt"
head -c 10000000 "$work/100MB.txt" | sed '$d' >"$work/10MB.txt"
cli=$(best_of_3 sh -c "$bin/kanabell-romaji <'$work/100MB.txt' >/dev/null")
cat_time=$(best_of_3 sh -c "cat '$work/100MB.txt' >/dev/null")
start=$(now_ns)
uconv -x Hiragana-Latin <"$work/100MB.txt" >/dev/null
uconv_time=$(awk -v t="$((($(now_ns) - start) / 1000))" 'BEGIN { print t / 1e6 }')
rss() { /usr/bin/time -f %M "$bin/kanabell-romaji" <"$1" 2>&1 >/dev/null | tail -n 1; }
rss10=$(rss "$work/10MB.txt")
rss100=$(rss "$work/100MB.txt")
row "kanabell-romaji vs uconv -x Hiragana-Latin" "$cli s" "$uconv_time s" ">= 100x faster" \
    "$(holds "$uconv_time / $cli >= 100") ($(awk "BEGIN { printf \"%.0fx\", $uconv_time / $cli }"))"
row "kanabell-romaji vs cat" "$cli s" "$cat_time s" "(reference)" "-"
row "kanabell-romaji peak RSS 100 MB vs 10 MB" "$rss100 KiB" "$rss10 KiB" "flat (within 10%)" \
    "$(holds "$rss100 <= $rss10 * 1.1")"

echo "Window start (median of 5)..." >&2
median5() { sort -n | sed -n 3p; }
: >"$work/kanabell.txt"
for _ in 1 2 3 4 5; do $bin/window_start 1000 $bin/kanabell >>"$work/kanabell.txt"; done
read -r _ width height _ <"$work/kanabell.txt"
: >"$work/empty.txt"
for _ in 1 2 3 4 5; do $bin/window_start 1000 $bin/empty_window "$width" "$height" >>"$work/empty.txt"; done
start_k=$(cut -d' ' -f1 "$work/kanabell.txt" | median5)
start_e=$(cut -d' ' -f1 "$work/empty.txt" | median5)
rss_k=$(cut -d' ' -f4 "$work/kanabell.txt" | median5)
rss_e=$(cut -d' ' -f4 "$work/empty.txt" | median5)
row "window shown (${width}x${height}) vs empty window" "$start_k ms" "$start_e ms" "<= 1.3x" \
    "$(holds "$start_k <= 1.3 * $start_e") ($(awk "BEGIN { printf \"%.2fx\", $start_k / $start_e }"))"
row "RSS after start vs empty window" "$rss_k KiB" "$rss_e KiB" "<= 1.3x" \
    "$(holds "$rss_k <= 1.3 * $rss_e") ($(awk "BEGIN { printf \"%.2fx\", $rss_k / $rss_e }"))"

echo "Generation and saving with a long list..." >&2
$bin/bench_window -platform xcb --benchmark_format=csv 2>/dev/null >"$work/window.csv"
wms() { awk -F, -v n="\"$1\"" '$1 == n { print $3 }' "$work/window.csv"; }
g0=$(wms Generate/0)
g10k=$(wms Generate/10000)
g100k=$(wms Generate/100000)
s100k=$(wms Save/100000)
s200k=$(wms Save/200000)
row "generate with 10,000 entries" "$g10k ms" "$g0 ms (empty)" "flat" "-"
row "generate with 100,000 entries" "$g100k ms" "$g0 ms (empty)" "<= 2x empty" \
    "$(holds "$g100k <= 2 * $g0")"
row "save 100,000 entries" "$s100k ms" "-" "< 1000 ms" "$(holds "$s100k < 1000")"
row "save 200,000 entries" "$s200k ms" "$s100k ms (100,000)" "linear (<= 2.5x)" \
    "$(holds "$s200k <= 2.5 * $s100k") ($(awk "BEGIN { printf \"%.2fx\", $s200k / $s100k }"))"

echo
printf '| %s | %s | %s | %s | %s |\n' "measurement" "Kanabell" "reference" "goal" "met"
printf '|---|---|---|---|---|\n'
for r in "${rows[@]}"; do
    IFS='|' read -r a b c d e <<<"$r"
    printf '| %s | %s | %s | %s | %s |\n' "$a" "$b" "$c" "$d" "$e"
done
