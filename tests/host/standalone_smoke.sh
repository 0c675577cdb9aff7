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
log=$(mktemp)
config=$(mktemp -d)
trap 'rm -rf "$log" "$config"' EXIT

# The settings file goes where the app reads it, and where the framework's own standalone app
# would read it (~/.config/LumidorV3.settings), in a home of its own.
# A home of its own in any case: the editor opens at the size stored in its settings, and other
# tests may have stored one in the shared scratch home.
export HOME="$config/home" XDG_CONFIG_HOME="$config/home/.config" XDG_DATA_HOME="$config/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/LumidorV3"
if [ $# -ge 3 ]; then
    cp "$3" "$XDG_CONFIG_HOME/LumidorV3/Standalone.settings"
    cp "$3" "$XDG_CONFIG_HOME/LumidorV3.settings"
fi

fail() { echo "Standalone smoke test failed: $*"; [ -s "$log" ] && cat "$log"; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display to start the app on (DISPLAY is not set)"
xwininfo -root >/dev/null 2>&1 || fail "cannot reach the display $DISPLAY"
[ -x "$app" ] || fail "no app at $app"

"$app" >"$log" 2>&1 &
pid=$!

# Its window, named after the plug-in, within 15 s.
window=""
deadline=$((SECONDS + 15))
while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xwininfo -root -tree 2>/dev/null | grep -F '"LumidorV3"' | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done

if [ -z "$window" ]; then
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"; wait "$pid" 2>/dev/null
        fail "no window appeared within 15 s"
    fi
    wait "$pid"
    fail "the app exited with code $? before its window appeared"
fi

# The editor drew itself in it: a window at least the editor's 380 x 688 (its size in a fresh
# home), showing more than a flat fill.
if ! "$probe" --name LumidorV3 --min-size 380x688 --timeout 30 >>"$log"; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    fail "the window did not show the editor"
fi
shown=$(grep -F "lumidor-xprobe:" "$log" | tail -1)

# Still running 3 s later.
sleep 3
kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the app exited with code $? after its window appeared"; }
kill "$pid"; wait "$pid" 2>/dev/null
echo "Standalone showed its window and ran for 3 s:$window"
echo "$shown"
exit 0
