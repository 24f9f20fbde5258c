#!/usr/bin/env bash
# The suite's last test. The test programs point HOME, the XDG folders and TMPDIR into the build's
# "test-env" folder (tests/TestMain.cpp), and everything they start inherits those. This fails when
# the suite left anything behind there: in that temporary folder anything at all, in that home
# anything but the caches of system tools. It also lists what changed in the user's own folders
# under the project's names since the run began; that is only a note, since on a shared machine
# another program (another test run) may have made it. Then it empties test-env for the next run.
#   test-folders.sh <test-env folder>
set -uo pipefail

env_dir=${1:?usage: test-folders.sh <test-env folder>}
started="$env_dir/.started"    # made by the run's first test program
[ -d "$env_dir" ] || exit 0

left=$(
    find "$env_dir/tmp" -mindepth 1 -maxdepth 3 2>/dev/null
    find "$env_dir/home" -mindepth 1 \( -path "$env_dir/home/.cache" -prune \) -o \( -type f -print \) 2>/dev/null
)
outside=""
if [ -e "$started" ]; then
    real_tmp=${TMPDIR:-/tmp}
    outside=$(find "${HOME:-/nonexistent}/.config/Zunt Group" "$real_tmp/Zunt Group" "$real_tmp"/korvalin-* \
                  -maxdepth 2 -newer "$started" 2>/dev/null)
fi

rm -rf "$env_dir"
if [ -n "$outside" ]; then
    echo "Changed in your own folders while the tests ran (by them, or by another program):"
    echo "$outside"
fi
if [ -n "$left" ]; then
    echo "The tests left these behind (each test removes what it makes):"
    echo "$left"
    exit 1
fi
echo "The tests left nothing behind."
