#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing LumidorV3 need.
# Idempotent: packages already present are left as they are. Further packages named as arguments
# are installed too (scripts/bench.sh adds the peer plug-ins that way).
#
# A freshly booted machine often updates its package lists or installs security updates for a
# minute or more: while another apt or dpkg holds the package manager's lock, this waits for it
# (up to LUMIDOR_APT_LOCK_WAIT seconds, default 900) instead of failing.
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
    # the editor in real hosts: Debian's reference LV2 host on a dummy JACK server, and fake
    # pointer events (XTest) on the virtual display
    jalv jackd2 libxtst-dev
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
lock_wait="${LUMIDOR_APT_LOCK_WAIT:-900}"

# Runs apt-get; while another process holds the package manager's lock, waits and tries again.
# apt waits on the dpkg lock by itself (DPkg::Lock::Timeout); the package lists' lock, and apt
# versions that give up early, are covered by the retries.
apt_get() {
    local started=$SECONDS output
    while true; do
        if output=$($SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1); then
            return 0
        fi
        if ! grep -qiE "could not get lock|unable to lock|unable to acquire|is another process using it" <<< "$output"; then
            echo "$output" >&2
            return 1
        fi
        if [ $((SECONDS - started)) -ge "$lock_wait" ]; then
            echo "$output" >&2
            echo "install-deps: the package manager stayed locked for $lock_wait s; giving up" >&2
            return 1
        fi
        echo "install-deps: another process holds the package manager's lock; waiting ($((SECONDS - started)) s so far)"
        sleep 10
    done
}

echo "install-deps: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
