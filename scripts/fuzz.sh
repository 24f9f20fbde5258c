#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for a bounded time, two at a time, at low priority.
#   scripts/fuzz.sh [seconds per target, default 600] [target ...]
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in tests/fuzz/corpus stay as they are);
# findings to build-fuzz/findings/<target>/, the log of each run to build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(state_chunk_xml state_chunk_raw preset package midi_map automation_map user_tables parameter_table package_file
             skin_documents filter_design)
fi

# clang with its libFuzzer and sanitizer runtimes, beside what the build needs (as root, once).
fuzzer_runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
find_symbolizer() {
    command -v llvm-symbolizer || command -v llvm-symbolizer-14 || ls /usr/lib/llvm-14/bin/llvm-symbolizer 2>/dev/null || true
}
if [ ! -e "$fuzzer_runtime" ] || [ -z "$(find_symbolizer)" ]; then
    bash scripts/install-deps.sh --fuzz
fi
# The sanitizers look for "llvm-symbolizer" on the PATH; Debian's llvm-14 may only give it a
# versioned name there. Without it a finding's stack shows raw addresses.
ASAN_SYMBOLIZER_PATH="$(find_symbolizer)"
export ASAN_SYMBOLIZER_PATH UBSAN_SYMBOLIZER_PATH="$ASAN_SYMBOLIZER_PATH"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_BUILD_FUZZERS=ON \
    -DKORVALIN_BUILD_TESTS=OFF -DKORVALIN_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
nice -n 10 cmake --build build-fuzz --parallel 2 --target "${targets[@]/#/korvalin_fuzz_}"

run() {
    local target="$1"
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target" build-fuzz/logs "build-fuzz/tmp/$target"
    # A run cut short (a finding, a timeout) leaves its temporary files in the build folder, not in
    # the user's /tmp or ~/.cache.
    TMPDIR="$PWD/build-fuzz/tmp/$target" XDG_CACHE_HOME="$PWD/build-fuzz/tmp/$target/cache" \
    nice -n 10 xvfb-run -a "build-fuzz/korvalin_fuzz_$target" "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target/" >"build-fuzz/logs/$target.log" 2>&1 || true
    echo "$target: $seconds s, $(grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$target.log" | awk '{print $2}') inputs," \
         "$(find "build-fuzz/corpus/$target" -type f | wc -l) in the corpus," \
         "$(find "build-fuzz/findings/$target" -type f | wc -l) findings"
    rm -rf "build-fuzz/tmp/$target"
}

# Two at a time: the machine is shared.
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    run "${targets[$i]}" &
    if [ $((i + 1)) -lt ${#targets[@]} ]; then
        run "${targets[$((i + 1))]}" &
    fi
    wait
done
