#!/usr/bin/env bash
# How long a user waits for the editor: the in-process benchmarks (opening a fresh instance's
# editor a moment after the instance was made, and changing the theme of an editor on screen),
# then the built bundle opened in the project's host five times, each a new process that opens
# the editor at once after loading the plug-in (so it also waits for the system's font scan).
# Run after a build: scripts/bench-editor.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/lib/display.sh
trap cleanup EXIT
start_display

"$build/korvalin_product_bench" --benchmark_filter=editor
export KORVALIN_APPDATA_DIR="$PWD/$build/content" KORVALIN_USERDATA_DIR="$work/user"
for size in 1180 2360; do
    for _ in 1 2 3 4 5; do
        "$build/korvalin-host" editor "$build/Korvalin_artefacts/Release/VST3/Korvalin.vst3" \
            --skin "Default/$size" --seconds 0.2 | grep "editor created in" | sed "s/^/host, Default\/$size: /"
    done
done
