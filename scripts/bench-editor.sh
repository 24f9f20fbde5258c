#!/usr/bin/env bash
# What the editor costs a user: how long it takes to appear, and what it costs while it is open.
#  1. the in-process benchmarks (a fresh instance's editor opened a moment after the instance was
#     made, and a theme change of an editor on screen);
#  2. the built bundle in the project's host under Xvfb + openbox, each run a new process that
#     opens the editor at once after loading the plug-in ("first"), then the editors of two more
#     instances in the same process ("later"): the time from the host asking for the editor until
#     it is on screen at its size;
#  3. CPU of the host process with the editor open and untouched, after the meters have fallen,
#     over S seconds, from /proc/<pid>/stat (user + system), at 1180 and 2360 in both themes; and
#     at 1180 with noise playing on the host's audio thread ("LiveAudio"), whose own time is then
#     taken out, so the figure is what the moving meters cost on the message thread.
# The host's own share (its window, its timers) is in every process figure.
# Run after a build: scripts/bench-editor.sh [build dir, default build] [seconds, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
source scripts/lib/display.sh
trap cleanup EXIT
start_display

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
done

ticks() { awk '{ print $14 + $15 }' "$1"; }
# CPU of the host over the measured window, in percent of one core: the whole process, and the
# process without its audio thread.
measure() {
    local skin=$1; shift
    "$host" editor "$bundle" --skin "$skin" --seconds $((seconds + 6)) "$@" >"$work/rest.log" 2>&1 &
    local pid=$!
    sleep 5 # the skin is built, the window is mapped, the meters have fallen
    local audio=""
    for task in /proc/$pid/task/*; do [ "$(cat "$task/comm")" = "LiveAudio" ] && audio=$task/stat; done
    local p0 a0=0 x0 p1 a1=0 x1
    p0=$(ticks /proc/$pid/stat); [ -n "$audio" ] && a0=$(ticks "$audio"); x0=$(ticks /proc/${started[0]}/stat)
    sleep "$seconds"
    p1=$(ticks /proc/$pid/stat); [ -n "$audio" ] && a1=$(ticks "$audio"); x1=$(ticks /proc/${started[0]}/stat)
    wait $pid || true
    local hz; hz=$(getconf CLK_TCK)
    awk -v p=$((p1 - p0)) -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" -v skin="$skin" -v live="$*" \
        'BEGIN { printf "  %-12s %-14s process %5.2f %%, without audio thread %5.2f %%, audio thread %5.2f %%, X server %5.2f %%\n",
                 skin, live, 100 * p / hz / s, 100 * (p - a) / hz / s, 100 * a / hz / s, 100 * x / hz / s }'
}

echo "CPU of an open editor over $seconds s (percent of one core):"
for skin in Default/1180 Dark/1180 Default/2360 Dark/2360; do
    measure "$skin"
done
measure Default/1180 --live --noise
