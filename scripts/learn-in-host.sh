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
source "$(dirname "$0")/lib/display.sh"
trap 'exec 7>&- 2>/dev/null || true; cleanup' EXIT
start_display

open_editor "$host" "$bundle" "$skin" 120 --state-out "$stateOut"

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
