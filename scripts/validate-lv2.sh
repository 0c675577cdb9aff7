#!/usr/bin/env bash
# Checks a built LV2 bundle's Turtle files against the LV2 vocabularies with lv2_validate (Debian's
# lv2-dev with sordi), as packagers do. lv2_validate's exit code says nothing: its "Found N
# errors" line decides. Prints the errors and fails unless N is 0.
#
#   scripts/validate-lv2.sh [BUNDLE]   (default: the bundle of build/test)
set -euo pipefail
cd "$(dirname "$0")/.."

bundle="${1:-build/test/plugin/LumidorV3_artefacts/Release/LV2/LumidorV3.lv2}"
if ! ls "$bundle"/*.ttl >/dev/null 2>&1; then
    echo "validate-lv2: no .ttl files in $bundle" >&2
    exit 1
fi

report=$(lv2_validate "$bundle"/*.ttl 2>&1 || true)
summary=$(grep -E '^Found [0-9]+ errors' <<< "$report" || true)
if [ -z "$summary" ]; then
    echo "validate-lv2: lv2_validate printed no summary line:" >&2
    echo "$report" >&2
    exit 1
fi

errors=$(awk '{print $2}' <<< "$summary")
echo "validate-lv2: $bundle: $summary"
if [ "$errors" -ne 0 ]; then
    grep -v '^Skipping file' <<< "$report" | grep -v '^Found' >&2
    exit 1
fi
