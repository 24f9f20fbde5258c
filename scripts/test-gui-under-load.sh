#!/usr/bin/env bash
# Runs the tests that show the built bundle's editor in a host (EditorInHost, BrowserKeysInHost,
# MidiLearnInHost, EditorScreenshot, Vst3EditorLife) again and again beside a load on every core:
# their steps wait for what they need, never for a fixed time, and this shows that the waits hold
# on a busy machine. Each run's time is printed, to compare with the tests' limit (300 s each).
#   scripts/test-gui-under-load.sh [runs, default 10] [build dir, default build]
# Stops at the first run that fails and exits with its status; the load ends with the script,
# however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=${2:-build}
if [ ! -f "$build/CTestTestfile.cmake" ] || [ ! -x "$build/korvalin_tests" ]; then
    echo "$build holds no built tests: run bash scripts/test.sh first" >&2
    exit 2
fi

stress-ng --cpu "$(nproc)" --quiet & load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

for ((run = 1; run <= runs; run++)); do
    echo "run $run of $runs"
    started=$SECONDS
    if ! ctest --test-dir "$build" -R '^(EditorInHost|BrowserKeysInHost|MidiLearnInHost|EditorScreenshot|Vst3EditorLife)\.' \
            -j3 --timeout 300; then
        echo "run $run of $runs failed" >&2
        exit 1
    fi
    echo "run $run of $runs passed in $((SECONDS - started)) s"
done
echo "$runs runs of $runs passed beside a load on every core"
