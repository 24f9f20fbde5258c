#!/usr/bin/env bash
# Opens a bundle's editor in the project's host and saves a capture of it taken at the X level
# (the plug-in view is a native window of its own, which a component snapshot does not see).
#   scripts/screenshot-editor.sh <host> <bundle.vst3> <theme>/<size> <out.png>
# Without a display it runs its own Xvfb; a small window manager runs beside the host, since the
# toolkit's X11 code asks the window manager for its atoms when it maps the editor's window.
set -euo pipefail
host=$1 bundle=$2 skin=$3 out=$4
work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display itself and names it once it is ready, so captures that run at
    # the same time (parallel tests) never share a display.
    Xvfb -displayfd 3 -screen 0 2600x1600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & started+=($!)
    for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
openbox >/dev/null 2>&1 & started+=($!)
sleep 0.5

# This host sometimes keeps the plug-in view at its first 128 x 128 when the view asks for its
# size while the window is being mapped; a second opening then shows it at its size.
for attempt in 1 2 3; do
    "$host" editor "$bundle" --skin "$skin" --seconds 8 >"$work/host.log" 2>&1 & hostPid=$!
    started+=($hostPid)
    for _ in $(seq 1 300); do grep -q "editor shown" "$work/host.log" && break; sleep 0.1; done
    if ! grep -q "editor shown" "$work/host.log"; then
        cat "$work/host.log" >&2
        echo "the editor did not show" >&2
        exit 1
    fi
    read -r _ _ width _ height _ x y < <(grep "editor shown" "$work/host.log")
    [ "$width" -gt 128 ] && break
    kill "$hostPid" 2>/dev/null || true
    wait "$hostPid" 2>/dev/null || true
done
mkdir -p "$(dirname "$out")"
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$out"
echo "Saved $out (${width} x ${height})"
