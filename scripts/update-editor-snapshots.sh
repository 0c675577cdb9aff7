#!/usr/bin/env bash
# Paints the real editor into its reference pictures (tests/editor/snapshots, compared by the
# snapshot tests) and the README's picture (docs/editor.png). Run it after a deliberate change of
# the editor's look, and look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/scratch-home.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel 4 --target lumidor-editor-shot

# The preset menu's pictures are of desktop windows: they need a (virtual) display.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/editorshot/lumidor-editor-shot" tests/editor/snapshots
"$build/tools/editorshot/lumidor-editor-shot" --readme docs/editor.png
echo "update-editor-snapshots: wrote tests/editor/snapshots and docs/editor.png"
