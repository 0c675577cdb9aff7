# Sourced by the tests that start a plug-in's window in a program of its own (standalone_smoke.sh,
# jalv_ui.sh): a scratch home of their own (the editor opens at the size stored in its settings,
# and other tests may have stored one in the shared scratch home), and lumidor-xprobe run while
# that program lives.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/scratch-home.sh"

# Runs the probe (PROBE ARGS...) until it has found the window or given up, and stops waiting
# when the program PID ends first. Returns 0 when the probe found the window; otherwise 1, with
# what happened in probe_failure.
probe_while_running() {
    local pid="$1" probe_pid
    shift
    "$@" &
    probe_pid=$!
    while kill -0 "$probe_pid" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            kill "$probe_pid" 2>/dev/null
            wait "$probe_pid" 2>/dev/null
            wait "$pid"
            probe_failure="it exited (status $?) before its window showed"
            return 1
        fi
        sleep 0.2
    done
    wait "$probe_pid" && return 0
    probe_failure="its window did not show"
    return 1
}
