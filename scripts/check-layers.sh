#!/usr/bin/env bash
# Checks that the source folders include one way: a file includes only files of its own floor and
# of the floors below it, so each floor builds and tests without those above it. Prints every
# include that breaks the order and fails when there is one. tools/, tests/ and benchmarks/ may
# include anything and are not read.
#
# Usage: scripts/check-layers.sh [repository folder]   (default: the repository of this script)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Bottom first; docs/ARCHITECTURE.md says what each holds.
floors="effect/dsp core/xml core/parameters core/content core/state effect skin widgets windows browser editor plugin"

# The one include upward: the content browser knows the editor that created it, and only its
# source file includes it (its header declares the class).
allowed="browser/ContentBrowser.cpp>editor/BasePluginEditor.h"

folders=()
for floor in $floors; do
    [ -d "$floor" ] && folders+=("$floor")
done

files=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.mm' -o -name '*.inl' \) | sort -u)
[ -n "$files" ] || { echo "check-layers: no source files under $(pwd)" >&2; exit 1; }

# shellcheck disable=SC2086  # one file name a line, none with blanks
awk -v floors="$floors" -v allowed="$allowed" '
    function floorOf(path,    i, best, bestLength) {
        best = 0; bestLength = 0
        for (i = 1; i <= count; ++i)
            if (index(path, names[i] "/") == 1 && length(names[i]) > bestLength) {
                best = i; bestLength = length(names[i])
            }
        return best
    }
    function report(message) {
        printf "%s:%d: %s\n", FILENAME, FNR, message
        ++faults
    }
    BEGIN {
        count = split(floors, names, " ")
        split(allowed, pairs, " ")
        for (i in pairs) exempt[pairs[i]] = 1
    }
    FNR == 1 { ++filesRead; own = floorOf(FILENAME) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target)
        sub(/".*$/, "", target)
        # Names without a folder are generated headers (BinaryData.h) or neighbours in the same folder.
        if (index(target, "/") == 0)
            next
        floor = floorOf(target)
        if (floor == 0)
            report("includes \"" target "\", which is in no source folder")
        else if (floor > own && !((FILENAME ">" target) in exempt))
            report("includes \"" target "\": " names[own] "/ may not include " names[floor] "/, a floor above it")
        next
    }
    # The DSP builds and is tested without any framework.
    /^[ \t]*#[ \t]*include[ \t]*<juce/ && names[own] == "effect/dsp" {
        report("includes a JUCE module: effect/dsp/ uses no framework")
    }
    END {
        if (faults > 0) {
            printf "check-layers: %d include(s) against the order of the floors (%s, bottom first)\n", faults, floors
            exit 1
        }
        printf "check-layers: %d files, every include runs down the floors\n", filesRead
    }
' $files
