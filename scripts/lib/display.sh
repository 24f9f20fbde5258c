# Sourced by scripts that show the editor: gives them an X display with a small window manager and,
# on a display of its own, a desktop's settings daemon (scripts/lib/settings-daemon.sh).
# The toolkit's X11 code asks the window manager for its atoms when it maps a window, so a bare
# Xvfb is not enough. The caller sets `trap cleanup EXIT` and may add its own pids to `started`.
# KORVALIN_SCREEN sets the size of a display of its own (default 2600x1600).
source "$(dirname "${BASH_SOURCE[0]}")/settings-daemon.sh"
work=$(mktemp -d)
# The window manager's cache and the settings store the toolkit's theme check opens go in here and
# away with it, not into the user's ~/.cache.
export XDG_CACHE_HOME="$work/cache"
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

# Each wait is bounded by the clock, generously: a busy machine starts servers slowly.
start_display() {
    local deadline=$((SECONDS + 90))
    if [ -z "${DISPLAY:-}" ]; then
        # Xvfb picks a free display itself and names it once it is ready, so runs that overlap
        # (parallel tests) never share a display.
        Xvfb -displayfd 3 -screen 0 "${KORVALIN_SCREEN:-2600x1600}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & started+=($!)
        local server=$!
        while [ ! -s "$work/display" ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$server" 2>/dev/null; do sleep 0.1; done
        [ -s "$work/display" ] || { echo "the X server did not start" >&2; exit 1; }
        export DISPLAY=":$(head -n 1 "$work/display")"
        start_settings_daemon "$DISPLAY" "$work" || exit 1
        [ -n "$settingsPid" ] && started+=("$settingsPid")
    fi
    # The window manager is ready once it names its check window on the root window; one that
    # ended before (it could not reach the server yet) is started again.
    local manager=
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ -z "$manager" ] || ! kill -0 "$manager" 2>/dev/null; then
            openbox >/dev/null 2>&1 & manager=$!
            started+=($manager)
        fi
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "the window manager did not start" >&2
    exit 1
}

# Starts the project's host with the editor open, playing in real time and reading commands from
# file descriptor 7 ("cc C V", "state FILE", "quit"), and waits until the editor shows, drawn:
#   open_editor <host> <bundle.vst3> <theme>/<size> <seconds> [host options...]
# Sets hostPid, and width, height, x0, y0 (the editor's view on the screen); the host's output
# goes to $work/host.log.
open_editor() {
    local host=$1 bundle=$2 skin=$3 seconds=$4
    shift 4
    # This host sometimes keeps the plug-in view at its first 128 x 128 when the view asks for its
    # size while the window is being mapped; a second opening then shows it at its size.
    for attempt in 1 2 3; do
        mkfifo "$work/in$attempt"
        "$host" editor "$bundle" --skin "$skin" --live --seconds "$seconds" "$@" \
            <"$work/in$attempt" >"$work/host.log" 2>&1 &
        hostPid=$!
        started+=($hostPid)
        exec 7>"$work/in$attempt"
        for _ in $(seq 1 600); do grep -q "editor shown" "$work/host.log" && break; sleep 0.1; done
        if ! grep -q "editor shown" "$work/host.log"; then
            cat "$work/host.log" >&2
            echo "the editor did not show" >&2
            exit 1
        fi
        read -r _ _ width _ height _ x0 y0 < <(grep "editor shown" "$work/host.log")
        if [ "$width" -gt 128 ]; then
            # Drawn once its picture on the screen has the skin's many colours rather than the
            # window's one background colour.
            for _ in $(seq 1 300); do
                [ "$(import -window root -crop "${width}x${height}+${x0}+${y0}" +repage -format %k info: 2>/dev/null)" -gt 64 ] 2>/dev/null && return 0
                sleep 0.1
            done
            echo "the editor was not drawn" >&2
            exit 1
        fi
        exec 7>&-
        kill "$hostPid" 2>/dev/null || true
        wait "$hostPid" 2>/dev/null || true
    done
}
