#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14, AddressSanitizer and UndefinedBehaviorSanitizer
# (build-fuzz/) and runs each for a bounded time on a copy of its committed seed corpus. Any
# crash, sanitizer report, timeout or out-of-memory fails the run; the input that caused it is
# kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS]   (per target; default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"

scripts/install-deps.sh
source scripts/scratch-home.sh

build=build-fuzz
started=$(date +%s)
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target lumidor-fuzz-state lumidor-fuzz-preset
built=$(date +%s)

scratch="$scratch_home"
mkdir -p "$build/findings"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

status=0
for target in state preset; do
    # New inputs go to a scratch copy: the committed corpus stays as it is.
    corpus="$scratch/corpus-$target"
    cp -r "fuzz/corpus/$target" "$corpus"
    log="$build/findings/$target.log"
    echo "fuzz: $target for $seconds s"
    if "$build/lumidor-fuzz-$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
           -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" >"$log" 2>&1; then
        echo "fuzz: $target: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs, $(ls "$corpus" | wc -l) in corpus, nothing found"
    else
        status=1
        echo "fuzz: $target FAILED; the input is in $build/findings/, the log in $log:"
        tail -40 "$log"
    fi
done

echo "fuzz: build $((built - started)) s, fuzzing $(( $(date +%s) - built )) s"
exit $status
