#!/usr/bin/env bash
# Editor benchmark (Release, build-bench/): the built VST3 and LV2 bundles in our host on a
# virtual display of their own, audio running, and the CPU of the whole host process with the
# editor open at scale 1.0 and 1.5 against no editor, with steady and with moving levels; the
# virtual display's X server is reported too.
#
#   scripts/bench-editor.sh [--seconds S]      (per row; default 10)
#
# It prints figures and fails only when something cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10
if [ "${1:-}" = "--seconds" ]; then seconds="$2"; fi

scripts/install-deps.sh
source scripts/scratch-home.sh

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target LumidorV3_VST3 LumidorV3_LV2 lumidor-editor-host-bench >/dev/null
artefacts="$build/plugin/LumidorV3_artefacts/Release"

# A display of our own: Xvfb picks a free number and writes it to a file.
Xvfb -displayfd 3 -screen 0 1280x1100x24 -nolisten tcp 3>"$scratch_home/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$scratch_home"' EXIT
for _ in $(seq 100); do [ -s "$scratch_home/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch_home/display")"

echo "bench-editor: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for bundle in "$artefacts/VST3/LumidorV3.vst3" "$artefacts/LV2/LumidorV3.lv2"; do
    echo
    "$build/bench/lumidor-editor-host-bench" "$bundle" --seconds "$seconds" --xserver-pid "$xvfb"
done
