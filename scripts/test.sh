#!/usr/bin/env bash
# Builds quolen and runs every test: the test suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short bounded run of
# each fuzz target. Always on a virtual X server of its own, whatever DISPLAY
# says: the drawing tests read the mouse and keys of the display they run on,
# so they must never open windows on (or read the input of) a desktop.
#
#   scripts/test.sh            everything
#   QUOLEN_QUICK=1 scripts/test.sh   the test suite only
#   FUZZ_SECONDS=60 scripts/test.sh  longer fuzz runs (default 20 s each)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=packages.sh
source "$root/scripts/packages.sh"
"$root/scripts/ensure_packages.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1

# The script runs itself again under xvfb-run, with this first argument.
if [ "${1:-}" != "--on-private-display" ]; then
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/scripts/test.sh" --on-private-display "$@"
fi
shift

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

# An empty or broken build tree has no tests: that is a failure, not a pass.
suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null &&
        cmake --build "$dir" -j "$jobs" &&
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600
}

# Each stage sets the sanitizer options it needs, in a subshell of its own,
# so no stage inherits another's (or the caller's).
plain_suite() {
    (
        unset ASAN_OPTIONS UBSAN_OPTIONS
        suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    )
}

# Leak checking stays off here: Mesa's driver keeps allocations for the life
# of the process and is unloaded before the check, so its leaks cannot even
# be told apart by module. The fuzz runs below check the loaders and readers
# for leaks.
sanitized_suite() {
    (
        export ASAN_OPTIONS="detect_leaks=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQUOLEN_SANITIZE=ON
    )
}

# libFuzzer reports a leak as a failure once a run ends, when
# ASan's leak check is on.
fuzz() {
    (
        export ASAN_OPTIONS="detect_leaks=1"
        export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        local dir="$root/build/fuzz"
        local seconds=${FUZZ_SECONDS:-20}
        CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUOLEN_FUZZ=ON -DQUOLEN_TESTS=OFF > /dev/null || exit 1
        cmake --build "$dir" -j "$jobs" || exit 1
        rm -rf "$dir/seeds" && "$dir/make_fuzz_seeds" "$dir/seeds" || exit 1
        local status=0 target name found=0
        for target in "$dir"/fuzz/*_fuzz; do
            [ -x "$target" ] || continue
            found=$((found + 1))
            name=$(basename "$target" _fuzz)
            mkdir -p "$dir/corpus/$name" "$dir/seeds/$name"
            echo "-- $name: $seconds s"
            if ! (cd "$dir" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
                    -print_final_stats=1 "$dir/corpus/$name" "$dir/seeds/$name" 2>&1 | tail -n 12); then
                status=1
            fi
        done
        if [ "$found" -eq 0 ]; then
            echo "no fuzz targets were built"
            status=1
        fi
        exit $status
    )
}

stage "tests" plain_suite

if [ -z "${QUOLEN_QUICK:-}" ]; then
    stage "tests under ASan+UBSan" sanitized_suite
    stage "fuzzing" fuzz
fi

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
