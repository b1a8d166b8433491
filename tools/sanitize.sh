#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in build-asan and runs them all, the crash, hostile-data and soak
# tests included. Any report fails the run: memory errors, leaks and
# undefined behaviour alike. The desktop build stays out: its GL driver and
# audio library are not instrumented and keep allocations to process exit.
# Extra arguments go to the test binary (e.g. --gtest_filter='Soak.*').
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELKIN_SANITIZE=ON -DVELKIN_DESKTOP=OFF -DVELKIN_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target velkin_tests

# A request for an impossible size gets null, as from the C library.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks that may be suppressed: fuzz/lsan.supp (none of ours; fontconfig keeps a cache to exit).
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
# The tests find the data folder and fixtures through the source path built
# in, so the binary can run from anywhere.
"$build/velkin_tests" --gtest_brief=1 "$@"
