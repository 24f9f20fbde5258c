# Sourced by the benchmark scripts: they run programs of the tests' build (scripts/test.sh or
# scripts/build.sh), which may be missing or older than the sources. A benchmark program older
# than the sources may not know a benchmark asked for by name and stops inside the benchmark
# library, so the programs a script runs are brought up to date first (nothing is compiled when
# they are), or the script says what to run and stops.
#   require_build <build dir> <target>...
require_build() {
    local build=$1
    shift
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "$build holds no build; build the tests and benchmarks first: bash scripts/test.sh" \
             "(or bash scripts/build.sh)" >&2
        exit 1
    fi
    local log
    log=$(mktemp)
    echo "bringing $build up to date ($*)"
    if ! cmake --build "$build" --parallel "${KORVALIN_BUILD_JOBS:-$(nproc)}" --target "$@" >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        rm -f "$log"
        echo "building $* in $build failed; the benchmarks need libbenchmark-dev (bash scripts/install-deps.sh)" \
             "and a build configured by bash scripts/build.sh" >&2
        exit 1
    fi
    rm -f "$log"
}
