# Sourced by scripts that show the editor: gives them an X display with a small window manager.
# The toolkit's X11 code asks the window manager for its atoms when it maps a window, so a bare
# Xvfb is not enough. The caller sets `trap cleanup EXIT` and may add its own pids to `started`.
work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

start_display() {
    if [ -z "${DISPLAY:-}" ]; then
        # Xvfb picks a free display itself and names it once it is ready, so runs that overlap
        # (parallel tests) never share a display.
        Xvfb -displayfd 3 -screen 0 2600x1600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & started+=($!)
        for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
        export DISPLAY=":$(head -n 1 "$work/display")"
    fi
    openbox >/dev/null 2>&1 & started+=($!)
    sleep 0.5
}
