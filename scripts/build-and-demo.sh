#!/usr/bin/env bash
# The main job: install what the build needs, build Release, install the LV2 and VST3 bundles into
# the user's plug-in folders and render a demo signal through the installed plug-ins in a host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDOR_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$jobs" --target LumidorV3_LV2 LumidorV3_VST3 LumidorV3_Standalone lumidor-host

artefacts=build/release/plugin/LumidorV3_artefacts/Release
lv2_dir="$HOME/.lv2"
vst3_dir="$HOME/.vst3"
mkdir -p "$lv2_dir" "$vst3_dir"
rm -rf "$lv2_dir/LumidorV3.lv2" "$vst3_dir/LumidorV3.vst3"
cp -r "$artefacts/LV2/LumidorV3.lv2" "$lv2_dir/"
cp -r "$artefacts/VST3/LumidorV3.vst3" "$vst3_dir/"
echo "Installed $lv2_dir/LumidorV3.lv2 and $vst3_dir/LumidorV3.vst3"
echo "Standalone app: $artefacts/Standalone/LumidorV3"
echo

host=build/release/tools/lumidor-host
"$host" --demo "$lv2_dir/LumidorV3.lv2"
echo
"$host" --demo "$vst3_dir/LumidorV3.vst3"
