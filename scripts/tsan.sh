#!/usr/bin/env bash
# Builds the editor tests with ThreadSanitizer (build-tsan/) and runs the tests in which other
# threads meet the message thread: a host thread saving and restoring the state during undo, redo
# and A/B. Any data race fails the run. Not part of scripts/test.sh (the build takes several
# minutes); run it after changing the state path or the editor's snapshots.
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

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
"$build/tests/editor/lumidor_editor_tests" --gtest_filter="$filter"
echo "tsan: no data race reported"
