#!/usr/bin/env bash
# Speed of this tree's product against an earlier commit's, measured by one benchmark source: the
# given commit is checked out into a temporary worktree, this tree's product benchmark source is
# copied over its own (the product code stays the commit's), both are built, and the two
# benchmark programs then run alternately, pinned to the same core, so machine load falls on both
# alike. Prints the median "realtime x" of every case for each and their ratio.
#
# Run: scripts/bench-against.sh <commit>
# Settings (environment):
#   BENCH_FILTER   benchmark cases (default productHostBlocks)
#   BENCH_ROUNDS   rounds over every case (default 5)
#   BENCH_REPS     --benchmark_repetitions per run (default 3)
#   BENCH_CORE     the core both run on (default 5)
#   BENCH_CALLGRIND=1  also counts instructions per second of audio under callgrind for the
#                  cases in BENCH_CALLGRIND_CASES (default: the default state at block 32 at
#                  44.1, 48 and 96 kHz, and at block 512 at 44.1 kHz). Valgrind hides AVX-512,
#                  so the counts are of the AVX2 copies; the names of the copies that ran are
#                  listed.
#   BENCH_KEEP=1   keeps the temporary worktree and its build (reused by the next run for the
#                  same commit) and the raw results (their folder is printed)
#   KORVALIN_BUILD_JOBS  parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ $# -ne 1 ]]; then
    echo "usage: scripts/bench-against.sh <commit>" >&2
    exit 2
fi
commit=$(git rev-parse --verify "$1^{commit}")
short=$(git rev-parse --short "$commit")
filter=${BENCH_FILTER:-productHostBlocks}
rounds=${BENCH_ROUNDS:-5}
reps=${BENCH_REPS:-3}
core=${BENCH_CORE:-5}
jobs=${KORVALIN_BUILD_JOBS:-2}
bench_source=benchmarks/product/ProductBench.cpp

# Beside this worktree, so the compiler cache (whose base directory is usually the common parent)
# finds what other worktrees of the same code compiled.
tree=$(dirname "$root")/bench-against-$short
results=$(mktemp -d "${TMPDIR:-/tmp}/bench-against.XXXXXX")
cleanup()
{
    if [[ ${BENCH_KEEP:-0} == 1 ]]; then
        echo "raw results: $results"
    else
        rm -rf "$results"
        if [[ -d $tree ]]; then
            git worktree remove --force "$tree" || true
        fi
    fi
}
trap cleanup EXIT

build_bench()
{
    # Only the benchmark program (and the content it loads); an old tree's build script may
    # not take targets or a job count.
    local launcher=()
    if command -v ccache > /dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    nice cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" > "$results/cmake.log" \
        || { cat "$results/cmake.log" >&2; exit 1; }
    nice cmake --build "$1/build" --target korvalin_product_bench --parallel "$jobs" > "$results/build.log" 2>&1 \
        || { tail -40 "$results/build.log" >&2; exit 1; }
}

if [[ ! -d $tree ]]; then
    git worktree add --quiet --detach "$tree" "$commit"
fi
git -C "$tree" checkout --quiet --force "$commit"

# The same benchmark source on both sides. A header it includes that the old tree lacks comes
# along when it is self-contained (no source file of its own); anything else has to be adapted
# by hand.
cp "$bench_source" "$tree/$bench_source"
while read -r header; do
    if [[ ! -e $tree/$header ]]; then
        if [[ $header == *.h && ! -e ${header%.h}.cpp ]]; then
            mkdir -p "$(dirname "$tree/$header")"
            cp "$header" "$tree/$header"
            echo "copied into the $short tree: $header"
        else
            echo "the $short tree lacks $header, which $bench_source needs" >&2
            exit 1
        fi
    fi
done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$bench_source")

echo "building this tree's benchmark ..."
build_bench "$root"
echo "building $short's product with this tree's benchmark source ..."
build_bench "$tree"

declare -A program=([new]="$root/build/korvalin_product_bench" [old]="$tree/build/korvalin_product_bench")
# Every case runs in a process of its own, the two sides one right after the other (the first of
# them swapped from case to case and round to round): this machine's speed drifts by a fifth over
# tens of seconds, so a case's two sides are compared at the same moment, and its median is taken
# over rounds spread across the whole measurement.
mapfile -t cases < <("${program[new]}" --benchmark_list_tests --benchmark_filter="$filter")
for ((round = 1; round <= rounds; ++round)); do
    echo "round $round/$rounds: ${#cases[@]} cases"
    for i in "${!cases[@]}"; do
        order=(old new)
        (((round + i) % 2 == 0)) && order=(new old)
        for side in "${order[@]}"; do
            taskset -c "$core" "${program[$side]}" --benchmark_filter="^${cases[i]}\$" --benchmark_repetitions="$reps" \
                --benchmark_out="$results/$side-$round-$i.json" --benchmark_out_format=json > /dev/null 2>> "$results/runs.log" \
                || { tail -20 "$results/runs.log" >&2; exit 1; }
        done
    done
done

if [[ ${BENCH_CALLGRIND:-0} == 1 ]]; then
    counted=${BENCH_CALLGRIND_CASES:-"44100/block:32 48000/block:32 96000/block:32 44100/block:512"}
    for side in old new; do
        for case in $counted; do
            name=${case//[:\/]/-}
            # One iteration (one second of audio) from a fresh instance; only the host's
            # processBlock calls are counted.
            taskset -c "$core" valgrind --tool=callgrind --collect-atstart=no \
                --toggle-collect='PluginAudioProcessor::processBlock*' \
                --callgrind-out-file="$results/callgrind-$side-$name.out" \
                "${program[$side]}" --benchmark_filter="productHostBlocks/rate:$case/cathedral:0\$" \
                --benchmark_min_time=0.000001 \
                --benchmark_out="$results/callgrind-$side-$name.json" --benchmark_out_format=json \
                > /dev/null 2> "$results/callgrind-$side-$name.log"
        done
    done
fi

python3 - "$results" "$short" "$(git rev-parse --short HEAD)" << 'EOF'
import glob, json, os, re, statistics, sys

results, old_name, new_name = sys.argv[1:]

def medians(side):
    runs = {}
    for path in glob.glob(os.path.join(results, side + "-*.json")):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") == "iteration" and "realtime x" in b:
                runs.setdefault(b["run_name"], []).append(b["realtime x"])
    return {name: (statistics.median(v), min(v), max(v), len(v)) for name, v in runs.items()}

old, new = medians("old"), medians("new")
print()
print("realtime x (seconds of audio per CPU second), median of every run and repetition [fastest]")
print(f"{'case':<52} {old_name + ' (old)':>22} {new_name + ' (new)':>22} {'new/old':>7}")
for name in sorted(set(old) | set(new), key=lambda n: [int(x) if x.isdigit() else x for x in re.split(r"(\d+)", n)]):
    t, n = old.get(name), new.get(name)
    cell = lambda m: f"{m[0]:9.1f} [{m[2]:7.1f}] n={m[3]:<2}" if m else f"{'-':>22}"
    ratio = f"{n[0] / t[0]:7.2f}" if t and n else f"{'-':>7}"
    print(f"{name:<52} {cell(t):>22} {cell(n):>22} {ratio}")

counts = {}
for path in glob.glob(os.path.join(results, "callgrind-*.out")):
    side, case = re.match(r"callgrind-(old|new)-(.*)\.out", os.path.basename(path)).groups()
    text = open(path).read()
    total = int(re.search(r"^(?:summary|totals): (\d+)", text, re.M).group(1))
    bench = json.load(open(path[:-4] + ".json"))["benchmarks"][0]
    # Copies for a vector width: the compiler's clones ("[clone .arch_x86_64_v3]") and the
    # project's own per-width functions (names ending in Avx2 or Avx512).
    clones = sorted(set(re.findall(r"clone \.arch_(x86_64_v\d)", text)) | set(re.findall(r"^c?fn=\(\d+\) .*?(Avx2|Avx512)\(", text, re.M)))
    counts[(case, side)] = (total / bench["iterations"], clones)
if counts:
    print()
    print("callgrind: instructions per second of audio in processBlock (default state)")
    print(f"{'case':<32} {'old':>16} {'new':>16} {'new/old':>9}  copies that ran (old | new)")
    for case in sorted({c for c, _ in counts}, key=lambda c: [int(x) if x.isdigit() else x for x in re.split(r"(\d+)", c)]):
        t, n = counts.get((case, "old")), counts.get((case, "new"))
        ratio = f"{n[0] / t[0]:9.3f}" if t and n else f"{'-':>9}"
        describe = lambda m: (",".join(m[1]) or "none") if m else "-"
        print(f"{case:<32} {t[0] if t else 0:16,.0f} {n[0] if n else 0:16,.0f} {ratio}  {describe(t)} | {describe(n)}")
EOF
