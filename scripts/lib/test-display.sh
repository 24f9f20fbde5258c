#!/usr/bin/env bash
# The test runner's launcher for GUI test processes (the CROSSCOMPILING_EMULATOR of the GUI test
# executable, so ctest starts every such test through it): runs the test with an X display that no
# other test process uses at the same time, so a test that moves the pointer or takes the keyboard
# focus never disturbs one that runs beside it, however many run in parallel.
#
# The displays are a pool kept in one folder of the build: slot N is one Xvfb, started by the first
# test that takes the slot and kept for those after it (starting a server costs more than most
# tests), and the launcher holds the slot's lock for as long as its test runs (the test and its
# children never get it). Before each test the pointer goes back to the middle of the screen,
# where a fresh server puts it, so no test sees where the one before it left the pointer. The
# suite's last test stops the pool.
#
#   test-display.sh <pool folder> <command> [arguments...]   runs the command on a display of its own
#   test-display.sh <pool folder> --stop                     stops the pool's servers
set -euo pipefail

pool=${1:?usage: test-display.sh <pool folder> <command> [arguments...] | --stop}
shift
mkdir -p "$pool"

screen_width=1280 screen_height=1024
slots=64

server_alive() { # <slot>: the slot's server is running
    local pid
    pid=$(cat "$pool/$1.pid" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ -s "$pool/$1.display" ] && grep -qa Xvfb "/proc/$pid/cmdline" 2>/dev/null
}

source "$(dirname "$0")/settings-daemon.sh"

if [ "${1:-}" = --stop ]; then
    for pidfile in "$pool"/*.pid; do
        [ -e "$pidfile" ] || continue
        slot=$(basename "$pidfile" .pid)
        if server_alive "$slot"; then
            kill "$(cat "$pidfile")" 2>/dev/null || true
        fi
        rm -f "$pidfile" "$pool/$slot.display"
    done
    exit 0
fi

[ $# -gt 0 ] || { echo "test-display.sh: no command" >&2; exit 2; }

# Listing the tests needs no display.
for argument in "$@"; do
    [ "$argument" = --gtest_list_tests ] && exec "$@"
done

# The first free slot; when more tests than slots run at once, wait for one.
slot=-1
for ((candidate = 0; candidate < slots; ++candidate)); do
    exec 9>"$pool/$candidate.lock"
    if flock -n 9; then
        slot=$candidate
        break
    fi
done
if [ "$slot" -lt 0 ]; then
    slot=$(($$ % slots))
    exec 9>"$pool/$slot.lock"
    flock 9
fi

if ! server_alive "$slot"; then
    rm -f "$pool/$slot.display"
    # Xvfb picks a free display number and writes it once it accepts clients. It keeps neither the
    # slot's lock nor the test's output open, so it outlives this test without holding either.
    Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -extension GLX \
        3>"$pool/$slot.display" 9>&- </dev/null >/dev/null 2>&1 &
    echo $! >"$pool/$slot.pid"
    for _ in $(seq 1 1500); do
        [ -s "$pool/$slot.display" ] && break
        kill -0 "$(cat "$pool/$slot.pid")" 2>/dev/null || break
        sleep 0.02
    done
    if ! server_alive "$slot"; then
        echo "test-display.sh: Xvfb did not start for slot $slot" >&2
        exit 1
    fi
    settings="$pool/$slot.xsettings"
    mkdir -p "$settings"
    start_settings_daemon ":$(head -n 1 "$pool/$slot.display")" "$settings" \
        || { echo "test-display.sh: no settings daemon on slot $slot" >&2; exit 1; }
fi

export DISPLAY=":$(head -n 1 "$pool/$slot.display")"
if command -v xdotool >/dev/null; then
    xdotool mousemove $((screen_width / 2)) $((screen_height / 2)) 9>&- || true
fi

# This shell holds the slot's lock until the test ends; the test does not get it, so a child
# the test leaves behind (a helper program that hangs) cannot keep the slot from the next test.
# A stop asked of this shell is passed on to the test.
"$@" 9>&- <&0 &
test_pid=$!
trap 'kill -TERM "$test_pid" 2>/dev/null || true' TERM INT HUP
status=0
wait "$test_pid" || status=$?
# A trapped signal ends the first wait early: wait again for the test's own end.
while kill -0 "$test_pid" 2>/dev/null; do
    wait "$test_pid" || status=$?
done
exit "$status"
