#!/usr/bin/env bash
# The tests: install what they need, build, check the LV2 bundle and run every test under a
# virtual X display (the fastest answer first); then build and run all tests once more with the
# sanitizers, and fuzz the state and preset readers the same way every time. Each step says what
# it did and how long it took; the first failing step ends the run.
# LUMIDOR_TEST_QUICK=1 skips the sanitizer and fuzzing steps.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
step() { echo "test: $1 done after $(( $(date +%s) - started )) s"; }

scripts/install-deps.sh

# From here on nothing touches a real user's files.
source scripts/scratch-home.sh

jobs=$(nproc)
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDOR_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
step "build"

scripts/validate-lv2.sh "$build/plugin/LumidorV3_artefacts/Release/LV2/LumidorV3.lv2"

(cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600) \
    | tee "$build/ctest.log"
# Every test of this build runs: one that skips itself (the display tests without a display) would
# let the run pass with less tested.
if grep -q "The following tests did not run" "$build/ctest.log"; then
    echo "test: tests were skipped (listed above)" >&2
    exit 1
fi
step "tests"

if [ "${LUMIDOR_TEST_QUICK:-0}" = 1 ]; then
    echo "test: LUMIDOR_TEST_QUICK=1: sanitizer and fuzzing steps skipped"
    exit 0
fi

scripts/sanitize.sh
step "sanitizer build and tests"
scripts/fuzz.sh
step "fuzzing"
