#!/usr/bin/env bash
# Opens a bundle's editor in the project's host and saves a capture of it taken at the X level
# (the plug-in view is a native window of its own, which a component snapshot does not see).
#   scripts/screenshot-editor.sh <host> <bundle.vst3> <theme>/<size> <out.png> [host options...]
# With "--then-skin Theme/Size" among the host options the capture shows the second skin, taken
# once the editor (and the host's window around it) has settled at its size.
# Without a display it runs its own Xvfb; a small window manager runs beside the host, since the
# toolkit's X11 code asks the window manager for its atoms when it maps the editor's window.
set -euo pipefail
host=$1 bundle=$2 skin=$3 out=$4
shift 4
reports=1
for arg in "$@"; do [ "$arg" = "--then-skin" ] && reports=$((reports + 1)); done
source "$(dirname "$0")/lib/display.sh"
trap cleanup EXIT
start_display

# SIGTERM asks the host to close the editor and the plug-in as a DAW does; the display stays up
# until it has, so the plug-in cleans up after itself (its temporary folder) before it goes.
close_host() {
    kill -TERM "$hostPid" 2>/dev/null || true
    wait "$hostPid" 2>/dev/null || true
}

# This host sometimes keeps the plug-in view at its first 128 x 128 when the view asks for its
# size while the window is being mapped; a second opening then shows it at its size.
for attempt in 1 2 3; do
    # The host's own time limit only stops one that was left behind: the capture closes it.
    "$host" editor "$bundle" --skin "$skin" --seconds $((120 * reports)) "$@" >"$work/host.log" 2>&1 & hostPid=$!
    started+=($hostPid)
    for _ in $(seq 1 $((300 * reports))); do
        [ "$(grep -c "editor shown" "$work/host.log")" -ge "$reports" ] && break
        sleep 0.1
    done
    if [ "$(grep -c "editor shown" "$work/host.log")" -lt "$reports" ]; then
        cat "$work/host.log" >&2
        echo "the editor did not show" >&2
        exit 1
    fi
    read -r _ _ width _ height _ x y < <(grep "editor shown" "$work/host.log" | tail -n 1)
    [ "$width" -gt 128 ] && break
    close_host
done
mkdir -p "$(dirname "$out")"
# The host reports the editor shown once its size has held a while, which on a busy machine may
# come before the last paint reached the screen: the capture is taken once the editor is drawn
# (the skin's many colours, not the window's one) and two looks in a row see the same picture.
settled=false
for _ in $(seq 1 600); do
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$work/now.png"
    if [ "$(identify -format %k "$work/now.png" 2>/dev/null)" -gt 64 ] 2>/dev/null \
        && [ -f "$work/last.png" ] && compare -metric AE "$work/last.png" "$work/now.png" null: 2>/dev/null; then
        settled=true
        break
    fi
    mv "$work/now.png" "$work/last.png"
    sleep 0.1
done
"$settled" || { cat "$work/host.log" >&2; echo "the editor was not drawn" >&2; exit 1; }
mv "$work/now.png" "$out"
close_host
grep "^window" "$work/host.log" || true
echo "Saved $out (${width} x ${height})"
