#!/usr/bin/env bash
# Builds and runs the tests three times: a plain build (with the benchmarks
# compiled and smoke-run, and the demo run), a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a ThreadSanitizer build
# that runs the tests labelled `concurrency`.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
started=$SECONDS
stage() { echo "== $1 ($((SECONDS - started)) s)"; }

stage "plain build"
cmake -S . -B build-test
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

# Benchmarks only have to build and run here; their numbers are read by hand.
stage "benchmark smoke run"
for b in build-test/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 > /dev/null
done

stage "AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DTAVIX_SANITIZE=ON -DTAVIX_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Only the tests that run several threads; a run without any is an error,
# so that a lost label cannot pass unnoticed.
stage "ThreadSanitizer (tests labelled concurrency)"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B build-tsan -DTAVIX_SANITIZE_THREAD=ON -DTAVIX_BUILD_BENCH=OFF -DTAVIX_BUILD_EXAMPLES=OFF
cmake --build build-tsan -j"$jobs"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L concurrency --no-tests=error

stage "done"
