#!/usr/bin/env bash
# What the editor costs a user: how long it takes to appear, and what it costs while it is open.
#  1. the in-process benchmarks (a fresh instance's editor opened a moment after the instance was
#     made, and a theme change of an editor on screen);
#  2. the built bundle in the project's host under Xvfb + openbox, each run a new process that
#     opens the editor at once after loading the plug-in ("first"), then the editors of two more
#     instances in the same process ("later"): the time from the host asking for the editor until
#     it is on screen at its size; and the first editor again, asked a second after loading;
#  3. CPU and wakeups of the host process with the editor open and untouched, after the meters
#     have fallen, over S seconds, at 1180 and 2360 in both themes, and at 1180 with noise playing
#     on the host's audio thread (whose own time is taken out); each beside the same host showing
#     an empty window of that size instead (--empty-window): the difference is the editor's cost.
# Brings the build's programs up to date first (scripts/lib/bench-build.sh).
# Run: scripts/bench-editor.sh [build dir, default build] [seconds, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
source scripts/lib/bench-build.sh
require_build "$build" korvalin_product_bench korvalin-host Korvalin_VST3
source scripts/lib/display.sh
trap cleanup EXIT
start_display
# Xvfb starts its pointer in the middle of the screen, over the larger editors; a user at rest
# has the mouse elsewhere.
xdotool mousemove 0 0

"$build/korvalin_product_bench" --benchmark_filter=editor
export KORVALIN_APPDATA_DIR="$PWD/$build/content" KORVALIN_USERDATA_DIR="$work/user"
host="$build/korvalin-host"
bundle="$build/Korvalin_artefacts/Release/VST3/Korvalin.vst3"

echo "time from asking for the editor until it is on screen (ms):"
for size in 1180 2360; do
    for _ in 1 2 3; do
        "$host" editor "$bundle" --skin "Default/$size" --seconds 0.3 --again 2 >"$work/open.log" 2>&1
        grep "editor on screen in" "$work/open.log" | awk -v s="$size" \
            'NR == 1 { first = $5 } NR > 1 { later = later " " $5 } END { printf "  Default/%s: first %s, later%s\n", s, first, later }'
    done
    # A user opens the editor a moment after adding the plug-in, not in the same millisecond.
    for _ in 1 2 3; do
        "$host" editor "$bundle" --skin "Default/$size" --seconds 0.3 --open-after 1 >"$work/open.log" 2>&1
        grep "editor on screen in" "$work/open.log" | awk -v s="$size" '{ printf "  Default/%s: first, asked 1 s after loading, %s\n", s, $5 }'
    done
    # The host's own share: an empty window of that size in place of the editor.
    "$host" editor "$bundle" --skin "Default/$size" --seconds 0.3 --empty-window >"$work/open.log" 2>&1
    grep "editor on screen in" "$work/open.log" | awk -v s="$size" '{ printf "  Default/%s: an empty window instead, %s\n", s, $5 }'
done

# CPU and wakeups of the host process over the measured window, from /proc/<pid>/task/*: user +
# system time in percent of one core, and context switches (voluntary and not) a second, which is
# what a process at rest mostly pays for. Threads not counted: the host's audio thread
# ("LiveAudio"), and, in the empty window, the plug-in's own message thread (the toolkit runs one
# while no editor is attached and stops it when one is).
# A thread that ends while it is being read (the plug-in's own threads come and go) is left out.
snapshot() {
    local pid=$1
    for task in /proc/$pid/task/*; do
        local tid comm time switches
        tid=$(basename "$task")
        comm=$(tr ' ' _ 2>/dev/null <"$task/comm") || continue
        if [ "$comm" = LiveAudio ] || { [ "$tid" != "$pid" ] && [ "$comm" = "$(tr ' ' _ </proc/$pid/comm)" ]; }; then
            continue
        fi
        time=$(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null) || continue
        switches=$(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' "$task/status" 2>/dev/null) || continue
        echo "$tid $time $switches"
    done | sort
}
measure() {
    local skin=$1 label=$2; shift 2
    # The host is told to end once both snapshots are taken (it closes the editor as usual on
    # SIGTERM): on a busy machine the snapshots themselves take seconds.
    "$host" editor "$bundle" --skin "$skin" --seconds $((seconds + 120)) "$@" >"$work/rest.log" 2>&1 &
    local pid=$!
    sleep 5 # the skin is built, the window is mapped, the meters have fallen
    snapshot $pid >"$work/before"; local x0; x0=$(awk '{ print $14 + $15 }' /proc/${started[0]}/stat)
    sleep "$seconds"
    snapshot $pid >"$work/after"; local x1; x1=$(awk '{ print $14 + $15 }' /proc/${started[0]}/stat)
    kill -TERM $pid 2>/dev/null || true
    wait $pid || true
    join "$work/before" "$work/after" | awk -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v x=$((x1 - x0)) -v skin="$skin" -v label="$label" '
        { cpu += $4 - $2; switches += $5 - $3 }
        END { printf "  %-12s %-22s %5.2f %% of a core, %6.0f wakeups/s; X server %5.2f %%\n",
                     skin, label, 100 * cpu / hz / s, switches / s, 100 * x / hz / s
              printf "%s %f %f\n", skin, 100 * cpu / hz / s, switches / s > "/dev/stderr" }' 2>>"$work/figures"
}

echo "CPU of the host with an open editor, untouched, over $seconds s, and of the same host with an"
echo "empty window of that size in its place (its own share); the editor's cost is the difference:"
for skin in Default/1180 Dark/1180 Default/2360 Dark/2360; do
    : >"$work/figures"
    measure "$skin" "editor" 
    measure "$skin" "empty window" --empty-window
    awk 'NR == 1 { c = $2; w = $3 } NR == 2 { printf "  %-12s %-22s %5.2f %% of a core, %6.0f wakeups/s\n", $1, "editor alone", c - $2, w - $3 }' "$work/figures"
done
: >"$work/figures"
measure Default/1180 "editor, noise playing" --live --noise
measure Default/1180 "empty window, noise" --live --noise --empty-window
awk 'NR == 1 { c = $2; w = $3 } NR == 2 { printf "  %-12s %-22s %5.2f %% of a core, %6.0f wakeups/s\n", $1, "editor alone, noise", c - $2, w - $3 }' "$work/figures"
