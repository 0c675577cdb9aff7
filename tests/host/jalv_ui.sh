#!/usr/bin/env bash
# The plug-in's LV2 UI in Debian's reference LV2 host, jalv.gtk3, on the display the tests run on,
# with a dummy JACK server of its own: jalv must pick the plug-in's own X11 UI, and the plug-in's
# window must appear inside jalv's and draw itself.
#
#   jalv_ui.sh LV2_FOLDER PLUGIN_URI XPROBE [EDITOR_SIZE]
#
# LV2_FOLDER holds LumidorV3.lv2; EDITOR_SIZE (WxH), if given, is the size the window must have.
set -u
lv2_folder=$(realpath "$1") uri="$2" probe=$(realpath "$3") size="${4:-}"
# ctest runs under a virtual display (scripts/test.sh): without one nothing would be tested.
[ -n "${DISPLAY:-}" ] || { echo "no display to show the UI on (DISPLAY is not set)"; exit 1; }

source "$(dirname "$0")/window-probe.sh" # the plug-in keeps its presets and settings in a scratch home
work="$scratch_home"
server="lumidor-jalv-$$"
export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1 LV2_PATH="$lv2_folder"

pids=()
finish() {
    local status=$1
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    if [ "$status" -ne 0 ]; then
        echo "--- jalv:"; cat "$work/jalv.log" 2>/dev/null
        echo "--- jackd:"; cat "$work/jackd.log" 2>/dev/null
    fi
    exit "$status"
}

jackd -n "$server" -r -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || { echo "the JACK dummy server did not start"; finish 1; }

# jalv quits when its standard input ends: hold a pipe open for it.
mkfifo "$work/stdin"
sleep 3600 >"$work/stdin" &
pids+=($!)
jalv.gtk3 "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=($jalv_pid)

# Wait for the window, and stop waiting if jalv dies.
probe_args=(--name LumidorV3 --embedded --timeout 60)
[ -n "$size" ] && probe_args+=(--size "$size")
if ! probe_while_running "$jalv_pid" "$probe" "${probe_args[@]}"; then
    echo "jalv with the plug-in: $probe_failure"
    finish 1
fi

# jalv names the UI it chose; it must be the plug-in's own, not jalv's generic controls.
if ! grep -q "^UI: *$uri:UI" "$work/jalv.log"; then
    echo "jalv did not pick the plug-in's UI"
    finish 1
fi
kill -0 "$jalv_pid" 2>/dev/null || { echo "jalv is gone"; finish 1; }
echo "jalv shows the plug-in's UI"
finish 0
