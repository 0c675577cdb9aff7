#!/usr/bin/env bash
# The Standalone app starts on a display and keeps running until it is closed.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 0; }
"$app" >/tmp/lumidor-standalone.$$.log 2>&1 &
pid=$!
sleep 3
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"; wait "$pid" 2>/dev/null
    echo "Standalone ran for 3 s"
    rm -f /tmp/lumidor-standalone.$$.log
    exit 0
fi
wait "$pid"; rc=$?
echo "Standalone exited early with code $rc:"; cat /tmp/lumidor-standalone.$$.log
rm -f /tmp/lumidor-standalone.$$.log
exit 1
