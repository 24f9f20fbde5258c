#!/usr/bin/env bash
# Configures build/ and builds the given targets, or everything (tests, tools, benchmarks and the
# VST3 bundle) when none is given. KORVALIN_BUILD_JOBS sets the parallel jobs (default: all cores);
# KORVALIN_WERROR=ON or OFF, when set, turns warnings in our own sources into errors or back.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
options=()
if [ -n "${KORVALIN_WERROR:-}" ]; then
    options+=(-DKORVALIN_WERROR="$KORVALIN_WERROR")
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "${options[@]}"
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build --parallel "${KORVALIN_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
