#!/usr/bin/env bash
# Cross-builds the unit for ARM64 Linux into build-arm64/ (dist/ laid out as in the native build)
# and runs the whole test suite under qemu-aarch64, the sysroot as its library prefix. The build is
# the optimised one that ships, without sanitizers: ASan and UBSan do not run under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Native tools the build runs (cmake, ninja, sox, the fonts it copies, Xvfb for the window test).
tools/install-deps.sh
host_packages=(g++-aarch64-linux-gnu qemu-user debootstrap)
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

sysroot=$(tools/arm64/sysroot.sh)
cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=tools/arm64/toolchain.cmake -DARM64_SYSROOT="$sysroot" >/dev/null
# The benchmarks are not run under emulation, so they are not built.
cmake --build build-arm64 --target unit_tests
ctest --test-dir build-arm64 --output-on-failure -j "$(nproc)"
