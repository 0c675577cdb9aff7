#!/usr/bin/env bash
# The tests: install what they need, build, check the LV2 bundle, run the tests once more built
# with the sanitizers and fuzz the state and preset readers (each step says what it did), then
# run every test under a virtual X display.
# LUMIDOR_TEST_QUICK=1 skips the sanitizer and fuzzing steps (about 10 minutes on 8 cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# From here on nothing touches a real user's files.
source scripts/scratch-home.sh

jobs=$(nproc)
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDOR_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

scripts/validate-lv2.sh "$build/plugin/LumidorV3_artefacts/Release/LV2/LumidorV3.lv2"

if [ "${LUMIDOR_TEST_QUICK:-0}" != 1 ]; then
    scripts/sanitize.sh
    scripts/fuzz.sh 60
else
    echo "test: LUMIDOR_TEST_QUICK=1: sanitizer and fuzzing steps skipped"
fi

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs" --timeout 600
