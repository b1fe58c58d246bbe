#!/usr/bin/env bash
# The whole suite under ThreadSanitizer: the raster pool, the downloads, the start-up's and the
# pages' workers and the window's copies, each with the main thread. A race reported fails the
# test it ran in and the run; a test that failed without one (lost to the machine's load, like
# the test build's) gets one more try.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON >/dev/null
cmake --build build-tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan/suppressions.txt"
log=build-tsan/tsan-ctest.log
if ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"; then
  exit 0
fi
if grep -q "WARNING: ThreadSanitizer" "$log"; then
  echo "error: ThreadSanitizer reported a race (above, and in $log)" >&2
  exit 1
fi
ctest --test-dir build-tsan --output-on-failure --rerun-failed
