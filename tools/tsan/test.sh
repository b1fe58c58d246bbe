#!/usr/bin/env bash
# The whole suite under ThreadSanitizer: the raster pool, the downloads, the start-up's workers
# and the window's copies, each with the main thread. A race reported fails the test it ran in.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON >/dev/null
cmake --build build-tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan/suppressions.txt"
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)"
