#!/usr/bin/env bash
# Builds quolen and runs every test: the test suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short bounded run of
# each fuzz target. Starts a virtual X server when there is no display.
#
#   scripts/test.sh            everything
#   QUOLEN_QUICK=1 scripts/test.sh   the test suite only
#   FUZZ_SECONDS=60 scripts/test.sh  longer fuzz runs (default 20 s each)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=packages.sh
source "$root/scripts/packages.sh"
"$root/scripts/ensure_packages.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

jobs=$(nproc)
passed=0
failed=0
stage() {
    local name=$1
    shift
    echo "== $name"
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "== $name FAILED"
        failed=$((failed + 1))
    fi
}

suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null &&
        cmake --build "$dir" -j "$jobs" &&
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

stage "tests" suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -z "${QUOLEN_QUICK:-}" ]; then
    # Leak checking stays off here: Mesa's driver keeps allocations for the
    # life of the process and is unloaded before the check, so its leaks
    # cannot even be told apart by module. The fuzz runs below check the
    # loaders and readers for leaks.
    export ASAN_OPTIONS="detect_leaks=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    stage "tests under ASan+UBSan" suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQUOLEN_SANITIZE=ON

    fuzz() {
        local dir="$root/build/fuzz"
        local seconds=${FUZZ_SECONDS:-20}
        CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUOLEN_FUZZ=ON -DQUOLEN_TESTS=OFF > /dev/null || return 1
        cmake --build "$dir" -j "$jobs" || return 1
        rm -rf "$dir/seeds" && "$dir/make_fuzz_seeds" "$dir/seeds" || return 1
        local status=0 target name
        for target in "$dir"/fuzz/*_fuzz; do
            name=$(basename "$target" _fuzz)
            mkdir -p "$dir/corpus/$name" "$dir/seeds/$name"
            echo "-- $name: $seconds s"
            if ! (cd "$dir" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
                    -print_final_stats=1 "$dir/corpus/$name" "$dir/seeds/$name" 2>&1 | tail -n 12); then
                status=1
            fi
        done
        return $status
    }
    stage "fuzzing" fuzz
fi

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
