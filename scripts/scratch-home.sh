# Sourced by the test scripts: points HOME and the XDG folders at a scratch folder that is removed
# on exit, so nothing they build or run touches a real user's files (the LV2 build step loads the
# plug-in, which creates its presets folder). ccache keeps the real cache.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
export HOME="$scratch_home/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"
