#!/usr/bin/env bash
# What large user content costs the message thread of a plug-in whose editor is on screen: a
# description of 1 MB without a space selected and dropped, 20,000 favourites at the browser's
# first opening and at a save, a factory package of 65,535 tagged presets when the plug-in is made
# and at one step, 1,000 to 4,000 preset files dropped on the browser at once, and a state naming a
# missing reverb model by a name of up to 8 MB (benchmarks/product/LargeInputBench.cpp), under
# Xvfb + openbox.
# Brings the build's programs up to date first (scripts/lib/bench-build.sh).
# Run: scripts/bench-large-input.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/lib/bench-build.sh
require_build "$build" korvalin_product_bench
source scripts/lib/display.sh
trap cleanup EXIT
start_display
xdotool mousemove 0 0
"$build/korvalin_product_bench" --benchmark_filter=large
