#!/usr/bin/env bash
# Builds the tests once with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/,
# optimised with debug info) and runs them all: any memory error, leak or undefined behaviour
# fails the run. Prints how long the build and the tests took.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
source scripts/scratch-home.sh

jobs=$(nproc)
build=build-asan
started=$(date +%s)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIDOR_SANITIZE=ON \
      -DLUMIDOR_BUILD_TESTS=ON -DLUMIDOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
built=$(date +%s)

# Stop at the first report, with a stack; leaks count as failures.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 1200) || status=$?
finished=$(date +%s)

echo "sanitize: build $((built - started)) s, tests $((finished - built)) s on $jobs cores"
exit $status
