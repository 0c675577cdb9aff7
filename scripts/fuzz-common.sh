# Sourced by scripts/fuzz.sh and scripts/fuzz-explore.sh: installs what fuzzing needs, points HOME
# at a scratch folder, builds the libFuzzer targets with clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz/), and sets the sanitizers' options: any crash, sanitizer
# report, leak, timeout or out-of-memory ends a run with a finding.
scripts/install-deps.sh
source scripts/scratch-home.sh

fuzz_targets=(state preset)
fuzz_build=build-fuzz
fuzz_started=$(date +%s)
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_build" --parallel "$(nproc)" --target "${fuzz_targets[@]/#/lumidor-fuzz-}"
fuzz_built=$(date +%s)
mkdir -p "$fuzz_build/findings"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# libFuzzer's limits for every run: 10 s per input, 2 GB of memory, inputs up to 64 KiB.
fuzz_options=(-timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1)

# Prints a run's summary from its log: inputs tried, coverage and corpus size.
fuzz_summary() {
    local log="$1" units coverage
    units=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    coverage=$(grep -E 'DONE +cov:' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
    if [ -n "$units" ]; then echo "$units inputs, $coverage"; else echo "stopped early"; fi
}
