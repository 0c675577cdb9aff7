#!/usr/bin/env bash
# Builds the editor tests with ThreadSanitizer (build-tsan/) and runs the tests in which other
# threads meet the message thread: a host thread saving and restoring the state during undo, redo
# and A/B. Any data race fails the run. Not part of scripts/test.sh (the build takes several
# minutes); run it after changing the state path or the editor's undo, redo or A/B.
#
#   scripts/tsan.sh [gtest filter]     (default: the state concurrency tests)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
source scripts/scratch-home.sh

build=build-tsan
filter="${1:-*StateCalls*:*Concurren*}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIDOR_SANITIZE_THREAD=ON \
      -DLUMIDOR_BUILD_TESTS=ON -DLUMIDOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 4 --target lumidor_editor_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The user's clicks are pointer events on a window: a virtual display.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/editor/lumidor_editor_tests" --gtest_filter="$filter" \
    | tee "$build/tsan-run.log"
if grep -q "\[  SKIPPED \]" "$build/tsan-run.log"; then
    echo "tsan: a test was skipped" >&2
    exit 1
fi
echo "tsan: no data race reported"
