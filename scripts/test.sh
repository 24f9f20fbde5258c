#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the whole test suite; the GUI tests run on virtual X displays.
# KORVALIN_BUILD_JOBS and KORVALIN_TEST_JOBS limit the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Our own code builds without warnings: here, as in CI, a warning is an error (with GCC 12).
KORVALIN_WERROR=ON bash scripts/build.sh
# Each GUI test process gets an X display of its own from the test runner (scripts/lib/test-display.sh).
ctest --test-dir build --output-on-failure --parallel "${KORVALIN_TEST_JOBS:-$(nproc)}" --timeout 300
