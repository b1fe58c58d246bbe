#!/usr/bin/env bash
# Prepares an ARM64 Debian sysroot holding the -dev packages the build links against, and prints
# its path. It lives in a cache folder outside the tree, keyed by this script's hash, so it is
# made once and reused until the script (its package list) changes.
set -euo pipefail

# The libraries of the Linux build, the test and benchmark frameworks, and libstdc++ for the
# cross compiler's --sysroot.
packages=(
  libstdc++-12-dev
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libharfbuzz-dev libfribidi-dev libpugixml-dev libx11-dev
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
)

script=$(readlink -f "${BASH_SOURCE[0]}")
key=$(sha256sum "$script" | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/courseware-arm64
root=$cache/sysroot-$key

if [ -e "$root/.complete" ]; then
  echo "$root"
  exit 0
fi

# The same mirror and release as the host's, so the cross compiler (GCC of this release) matches
# the sysroot's libstdc++.
. /etc/os-release
suite=$VERSION_CODENAME
mirror=$(grep -hoE '^(URIs: *|deb +(\[[^]]*\] +)?)https?://[^ ]+/debian/?( |$)' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
  grep -oE 'https?://[^ ]+' | head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

mkdir -p "$cache"
# Only this script's own cache entries are cleared: older keys and a half-made root.
find "$cache" -mindepth 1 -maxdepth 1 \( -name 'sysroot-*' -o -name 'debootstrap-*.log' \) \
  ! -name "sysroot-$key" ! -name "debootstrap-$key.log" -exec rm -rf {} +
work=$cache/.building-$key
rm -rf "$work"

log=$cache/debootstrap-$key.log
echo "arm64 sysroot: debootstrap $suite from $mirror into $root (log: $log)" >&2
include=$(IFS=,; echo "${packages[*]}")
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# --foreign only downloads and unpacks: nothing of arm64 is run here. Packages that debootstrap
# leaves for its second stage are unpacked below.
if ! "${as_root[@]}" debootstrap --foreign --arch=arm64 --variant=minbase --include="$include" \
  --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$suite" "$work" "$mirror" >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "arm64 sysroot: debootstrap failed (the whole log: $log)" >&2
  exit 1
fi
[ ${#as_root[@]} -eq 0 ] || sudo chown -R "$(id -u):$(id -g)" "$work"
for deb in "$work"/var/cache/apt/archives/*.deb; do
  dpkg-deb -x "$deb" "$work"
done
rm -f "$work"/var/cache/apt/archives/*.deb

# Absolute links (lib*.so -> /lib/...) would point into the host: make them relative.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$work$target")" "$link"
done < <(find "$work" -type l -lname '/*' -print0)

touch "$work/.complete"
mv "$work" "$root"
echo "$root"
