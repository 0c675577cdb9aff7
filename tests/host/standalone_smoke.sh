#!/usr/bin/env bash
# The Standalone app starts on a display: its window appears, the editor draws itself in it, and
# the app keeps running until it is closed. Anything that keeps it from starting fails the test, a
# missing display included (ctest runs under a virtual display in scripts/test.sh).
#
#   standalone_smoke.sh APP XPROBE [SETTINGS]
#
# XPROBE: lumidor-xprobe, which checks the window's size and content; SETTINGS: a settings file
# for the app to start with.
set -u
app="$1"
probe="$2"
source "$(dirname "$0")/window-probe.sh"
log="$scratch_home/app.log"

# The settings file goes where the app reads it, and where the framework's own standalone app
# would read it (~/.config/LumidorV3.settings).
mkdir -p "$XDG_CONFIG_HOME/LumidorV3"
if [ $# -ge 3 ]; then
    cp "$3" "$XDG_CONFIG_HOME/LumidorV3/Standalone.settings"
    cp "$3" "$XDG_CONFIG_HOME/LumidorV3.settings"
fi

fail() { echo "Standalone smoke test failed: $*"; [ -s "$log" ] && cat "$log"; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display to start the app on (DISPLAY is not set)"
[ -x "$app" ] || fail "no app at $app"

"$app" >"$log" 2>&1 &
pid=$!

# Its window, named after the plug-in, within 45 s, with the editor drawn in it: at least the
# editor's 380 x 688 (its size in a fresh home), showing more than a flat fill.
if ! probe_while_running "$pid" "$probe" --name LumidorV3 --min-size 380x688 --timeout 45 >>"$log"; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    fail "the app: $probe_failure"
fi
shown=$(grep -F "lumidor-xprobe:" "$log" | tail -1)

# Still running 3 s later.
sleep 3
kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the app exited with code $? after its window appeared"; }
kill "$pid"; wait "$pid" 2>/dev/null
echo "Standalone showed its window and ran for 3 s"
echo "$shown"
exit 0
