#!/usr/bin/env bash
# Builds the Windows application on Debian: installs the cross toolchain, Wine and NSIS, builds the
# static library chain once (kept outside the repository, reused while its inputs are unchanged),
# cross-builds the executables into build-windows/dist/, then the installer and a portable zip.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
here=$repo/tools/windows

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "build.sh: needs root or sudo to install packages" >&2; exit 1; }
  as_root=(sudo)
fi
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }

tools/install-deps.sh
packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 nsis zip meson ninja-build cmake pkg-config autoconf automake libtool make patch perl
  python3 dpkg-dev xz-utils bzip2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages come from the archive apt already uses: the same entries, as deb-src.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  srcs=/etc/apt/sources.list.d/courseware-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$srcs.sources" >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${as_root[@]}" tee "$srcs.list" >/dev/null
  fi
  apt_get update -qq
fi

# The prefix is keyed by everything that decides its contents.
key=$( (cat "$here/deps.sh" "$here/versions.sh" "$here/toolchain.cmake"
  dpkg-query -W -f='${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev) | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/courseware-windows
root=$cache/$key
prefix=$root/prefix
if [ ! -f "$prefix/.complete" ]; then
  echo "building the Windows libraries into $root"
  start=$(date +%s)
  mkdir -p "$root"
  nice "$here/deps.sh" "$root"
  touch "$prefix/.complete"
  echo "libraries built in $(($(date +%s) - start)) s"
  # Prefixes of older inputs are of no further use.
  find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" ! -name sources -exec rm -rf {} +
fi

# The textbook's font pack is made at build time by a tool of this machine's own build.
tools/install-deps.sh
cmake -S . -B build-windows/host -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
nice cmake --build build-windows/host --target courseware-pack -j "${JOBS:-$(nproc)}" >/dev/null
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DCOURSEWARE_WINDOWS_PREFIX="$prefix" \
  -DCOURSEWARE_HOST_PACK="$PWD/build-windows/host/dist/courseware-pack" >/dev/null
nice cmake --build build-windows -j "${JOBS:-$(nproc)}"

version=$(git describe --always --dirty 2>/dev/null || echo dev)
rm -f build-windows/courseware-setup.exe build-windows/courseware-windows.zip
# The uninstaller's list: every file, then every folder deepest first.
files=build-windows/installed-files.nsh
(cd build-windows/dist && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$files"
makensis -V2 -INPUTCHARSET UTF8 -DDIST="$repo/build-windows/dist" -DVERSION="$version" \
  -DFILES="$repo/$files" \
  -DOUTFILE="$repo/build-windows/courseware-setup.exe" "$here/installer.nsi"
# One top folder in the zip, as in the installed copy.
ln -sfn dist build-windows/courseware
(cd build-windows && zip -qr courseware-windows.zip courseware && rm courseware)
echo "installer: build-windows/courseware-setup.exe; portable: build-windows/courseware-windows.zip"
