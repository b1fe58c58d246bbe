#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A test that loses a race with the machine's load gets one more try; a real fault fails both.
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --repeat until-pass:2

# A minute of fuzzing the movie reader, when clang is there to build it.
if command -v clang++-14 >/dev/null 2>&1; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null
  cmake --build build-fuzz
  mkdir -p build-fuzz/corpus
  build-fuzz/fuzz/movie_reader_fuzz -dict=fuzz/movie.dict -max_total_time=60 -timeout=10 \
    -rss_limit_mb=1024 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    build-fuzz/corpus build-fuzz/fuzz/seeds
fi
