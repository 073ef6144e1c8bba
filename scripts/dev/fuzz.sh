#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each for a bounded time,
# starting from the seed inputs in fuzz/corpus (new inputs go to a temporary folder, so the
# committed seeds stay as they are). Any finding fails the run.
# Usage: scripts/dev/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"

scripts/packages/install.sh hardening

if [[ ! -f build-fuzz/build.ninja ]]; then
    echo "Configuring the fuzzing build in build-fuzz/..."
    cmake --preset fuzz
fi
echo "Building the fuzzing targets..."
cmake --build --preset fuzz --target fuzz_converter fuzz_stream

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# The two targets run side by side, one per core, for the same time each.
targets=(converter stream)
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    echo "fuzz_$target: ${seconds} s"
    # Findings are written to the temporary folder; the log names the crashing input.
    build-fuzz/bin/fuzz_$target -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$work/$target" "fuzz/corpus/$target" \
        >"$work/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" || true)"
    else
        tail -n 60 "$work/$target.log"
        echo "fuzz_$target found a fault" >&2
        failed=1
    fi
done
pids=()
exit "$failed"
