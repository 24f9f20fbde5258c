#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the whole test suite under a virtual X display.
# KORVALIN_BUILD_JOBS and KORVALIN_TEST_JOBS limit the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Our own code builds without warnings: here, as in CI, a warning is an error (with GCC 12).
KORVALIN_WERROR=ON bash scripts/build.sh
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --parallel "${KORVALIN_TEST_JOBS:-$(nproc)}" --timeout 300
