#!/usr/bin/env bash
# Builds the fuzz targets (clang), makes their seed corpora and runs each target for a given
# time on its corpus, the regression fixtures first. Crashes land in BUILD/crashes/.
# usage: run.sh BUILD SECONDS_PER_TARGET [TARGET...]   (targets: table memo index filter)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(table memo index filter)
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is not installed; nothing run" >&2
    exit 0
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKAVELOR_FUZZ=ON -DKAVELOR_WITH_UI=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-6}" --target kavelor-db $(printf 'fuzz_%s ' "${targets[@]}")
[ -d "$build/corpus/table" ] || tests/fuzz/make-corpus.sh "$build/tools/kavelor-db" . "$build/corpus" >/dev/null
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
    echo "== fuzz_$t: ${seconds}s"
    fixtures=(tests/fuzz/regressions/$t/*)
    if [ -e "${fixtures[0]}" ]; then
        "$build/tests/fuzz/fuzz_$t" "${fixtures[@]}" >"$build/crashes/$t-regressions.log" 2>&1 ||
            { echo "fuzz_$t: a regression fixture fails (see $build/crashes/$t-regressions.log)"; status=1; }
    fi
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" >"$build/crashes/$t.log" 2>&1 ||
        { echo "fuzz_$t: a crash (see $build/crashes/$t.log)"; status=1; }
    grep -E '^stat::number_of_executed_units|^Done' "$build/crashes/$t.log" || true
done
exit $status
