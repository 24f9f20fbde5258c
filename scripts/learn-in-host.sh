#!/usr/bin/env bash
# Opens a bundle's editor in the project's host, playing in real time, and drives it as a user
# would: mouse clicks at X level (xdotool) and MIDI controllers through the host's MIDI input.
#   scripts/learn-in-host.sh <host> <bundle.vst3> <theme>/<size> <state-out.xml> <shot.png> <step>...
# Steps, in order:  right:X,Y | left:X,Y   a click at X,Y of the editor's view
#                   cc:C=V                 controller C set to V; waits until the plug-in had it
#                   shot                   saves a capture of the editor to <shot.png>
# The state the plug-in holds after the last step is written to <state-out.xml>.
# Without a display it runs its own Xvfb, so it never shares a pointer with other tests.
set -euo pipefail
host=$1 bundle=$2 skin=$3 stateOut=$4 shot=$5
shift 5
work=$(mktemp -d)
started=()
cleanup() {
    exec 7>&- 2>/dev/null || true
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 2600x1600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & started+=($!)
    for _ in $(seq 1 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
openbox >/dev/null 2>&1 & started+=($!)
sleep 0.5

mkfifo "$work/in"
"$host" editor "$bundle" --skin "$skin" --live --seconds 120 --state-out "$stateOut" <"$work/in" >"$work/host.log" 2>&1 &
hostPid=$!
started+=($hostPid)
exec 7>"$work/in"

for _ in $(seq 1 600); do grep -q "editor shown" "$work/host.log" && break; sleep 0.1; done
if ! grep -q "editor shown" "$work/host.log"; then
    cat "$work/host.log" >&2
    echo "the editor did not show" >&2
    exit 1
fi
read -r _ _ width _ height _ x0 y0 < <(grep "editor shown" "$work/host.log")

for step in "$@"; do
    case "$step" in
        right:*|left:*)
            button=1; [ "${step%%:*}" = right ] && button=3
            point=${step#*:}
            xdotool mousemove --sync $((x0 + ${point%,*})) $((y0 + ${point#*,})) click "$button"
            sleep 0.4 ;;
        cc:*)
            pair=${step#cc:}
            echo "cc ${pair%=*} ${pair#*=}" >&7
            for _ in $(seq 1 100); do grep -q "cc done ${pair%=*} ${pair#*=}" "$work/host.log" && break; sleep 0.05; done
            grep -q "cc done ${pair%=*} ${pair#*=}" "$work/host.log" || { cat "$work/host.log" >&2; echo "the controller was not played" >&2; exit 1; }
            # The panel's poll shows it within 50 ms.
            sleep 0.3 ;;
        shot)
            import -window root -crop "${width}x${height}+${x0}+${y0}" +repage "$shot" ;;
        *)
            echo "unknown step: $step" >&2; exit 2 ;;
    esac
done

echo quit >&7
exec 7>&-
wait "$hostPid"
echo "Saved $stateOut"
