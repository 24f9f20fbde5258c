#!/usr/bin/env bash
# What instances cost while nothing happens (benchmarks/product/IdleCostBench.cpp): CPU and wakeups
# of a process holding 16 instances with no editor and no processing, and of one holding an
# instance whose editor is open and untouched, with the instance's message-thread drain running
# and stopped, each over S seconds, under Xvfb + openbox.
# Brings the build's programs up to date first (scripts/lib/bench-build.sh).
# Run: scripts/bench-idle.sh [build dir, default build] [seconds, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export KORVALIN_IDLE_SECONDS=${2:-30}
source scripts/lib/bench-build.sh
require_build "$build" korvalin_product_bench
source scripts/lib/display.sh
trap cleanup EXIT
start_display
# Xvfb starts its pointer in the middle of the screen, over the editor; a user at rest has the
# mouse elsewhere.
xdotool mousemove 0 0
"$build/korvalin_product_bench" --benchmark_filter=idle
