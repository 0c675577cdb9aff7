#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing LumidorV3 need.
# Idempotent: packages already present are left as they are. Further packages named as arguments
# are installed too (scripts/bench.sh adds the peer plug-ins that way).
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache
    juce-modules-source juce-tools
    # XML from disk is read with pugixml (linked statically)
    libpugixml-dev
    # tests: GoogleTest, a virtual display, the one font JUCE draws text with
    libgtest-dev xvfb xauth fonts-dejavu-core
    # LV2 checks and fuzzing
    lv2-dev sordi liblilv-dev lilv-utils clang libclang-rt-14-dev
    # demo and benchmark signals
    sox
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
