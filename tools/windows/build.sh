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
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine64 wine32:i386 nsis wixl msitools osslsigncode openbox zip meson ninja-build cmake pkg-config autoconf
  automake libtool make patch perl python3 dpkg-dev xz-utils bzip2
)
# Wine runs the 32-bit build with Debian's i386 packages.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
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

# One library prefix a width, keyed by everything that decides its contents; prints its path.
libraries() {
  local host=$1 cpu=${1%%-*} key cache root prefix start
  key=$( (echo "$host"; cat "$here/deps.sh" "$here/versions.sh" "$here/toolchain.cmake"
    dpkg-query -W -f='${Version}\n' "g++-mingw-w64-${cpu//_/-}-posix" "mingw-w64-${cpu//_/-}-dev") |
    sha256sum | cut -c1-16)
  # Not in courseware-windows/, which older checkouts clear of all but their own prefix.
  cache=${COURSEWARE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/courseware-windows-libraries}
  root=$cache/$cpu-$key
  prefix=$root/prefix
  if [ ! -f "$prefix/.complete" ]; then
    echo "building the $cpu Windows libraries into $root" >&2
    start=$(date +%s)
    mkdir -p "$root"
    nice "$here/deps.sh" "$root" "$host" >&2
    touch "$prefix/.complete"
    echo "$cpu libraries built in $(($(date +%s) - start)) s" >&2
    # Prefixes of this width's older inputs are of no further use.
    find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$cpu-*" ! -name "$cpu-$key" -exec rm -rf {} +
  fi
  echo "$prefix"
}
if [ "${1:-}" = --libraries ]; then  # only the prefix of one width: --libraries HOST
  libraries "$2"
  exit
fi

# The textbook's font pack is made at build time by a tool of this machine's own build.
tools/install-deps.sh
cmake -S . -B build-windows/host -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
nice cmake --build build-windows/host --target courseware-pack -j "${JOBS:-$(nproc)}" >/dev/null

# The programs of one width into DIR/dist.
programs() {  # host, dir
  local prefix
  prefix=$(libraries "$1")
  # A new prefix: pkg-config's answers cached for the old one must go.
  if [ "$(cat "$2/libraries" 2>/dev/null)" != "$prefix" ]; then
    rm -f "$2/CMakeCache.txt"
    mkdir -p "$2" && echo "$prefix" >"$2/libraries"
  fi
  cmake -S . -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DCOURSEWARE_WINDOWS_HOST="$1" -DCOURSEWARE_WINDOWS_PREFIX="$prefix" \
    -DCOURSEWARE_HOST_PACK="$repo/build-windows/host/dist/courseware-pack" >/dev/null
  nice cmake --build "$2" -j "${JOBS:-$(nproc)}"
}

# From DIR/dist, signed when a certificate is given: the pupils' folder (the unit alone) and the
# authors' (with the driver and the checker), then the installer, the MSI and the two zips.
package() {  # bits, dir
  local bits=$1 dir=$2 version title out=build-windows
  version=$(cat "$dir/version.txt")
  title=$("$here/unit_title.sh")
  rm -rf "$dir/authors" "$dir/pupils"
  mkdir -p "$dir/authors" "$dir/pupils"
  cp -al "$dir/dist" "$dir/authors/courseware"
  "$here/sign.sh" "$dir"/authors/courseware/*.exe  # each replaced, so dist/ keeps its own
  cp -al "$dir/authors/courseware" "$dir/pupils/courseware"
  rm "$dir"/pupils/courseware/courseware-{driver,check}.exe
  local pupils=$dir/pupils/courseware
  # The uninstaller's list: every file (the authors' too), then every folder deepest first.
  local files=$dir/installed-files.nsh
  (cd "$dir/authors/courseware" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$files"
  local sign=()
  [ -n "${COURSEWARE_SIGN_CERT:-}" ] && sign=(-DSIGN="$here/sign.sh")
  rm -f "$out/courseware-setup-$bits.exe" "$out/courseware-$bits.msi"
  makensis -V2 -INPUTCHARSET UTF8 -DDIST="$repo/$pupils" -DTOOLS="$repo/$dir/authors/courseware" \
    -DTITLE="$title" -DVERSION="$version" -DBITS="$bits" -DICON="$repo/$dir/courseware.ico" -DFILES="$repo/$files" \
    "${sign[@]}" -DOUTFILE="$repo/$out/courseware-setup-$bits.exe" "$here/installer.nsi"
  local arch=x86 heat=() win64=no
  [ "$bits" = 64 ] && arch=x64 heat=(--win64) win64=yes
  (cd "$pupils" && find . -type f | sed 's|^\./||' | sort) |
    wixl-heat --prefix "" --directory-ref INSTALLDIR --component-group AppFiles --var var.Dist \
      "${heat[@]}" >"$dir/files.wxs"
  # wixl writes the tables' strings in the codepage libgsf takes from WINDOWS_LANGUAGE (else from
  # the locale: 1252, which has no Arabic, and the Arabic names were lost) and marks the tables as
  # having none; msibuild, reading them in the same codepage, then marks them Arabic (1256), so
  # that Windows reads them as Arabic whatever the school's system locale.
  printf '\r\n1256\t_ForceCodepage\r\n\r\n' >"$dir/codepage.idt"
  sed "s|@UNIT_TITLE@|$title|" "$here/courseware.wxs" >"$dir/courseware.wxs"
  WINDOWS_LANGUAGE=ar wixl -a "$arch" -D Version="$version" -D Bits="$bits" -D Win64="$win64" \
    -D Dist="$pupils" -D Icon="$dir/courseware.ico" -o "$out/courseware-$bits.msi" \
    "$dir/courseware.wxs" "$dir/files.wxs"
  WINDOWS_LANGUAGE=ar msibuild "$out/courseware-$bits.msi" -i "$dir/codepage.idt"
  "$here/sign.sh" "$out/courseware-$bits.msi"
  rm -f "$out/courseware-windows-$bits.zip" "$out/courseware-authors-$bits.zip"
  (cd "$dir/pupils" && zip -qr "$repo/$out/courseware-windows-$bits.zip" courseware)
  (cd "$dir/authors" && zip -qr "$repo/$out/courseware-authors-$bits.zip" courseware)
}

# 64-bit in build-windows/, 32-bit in build-windows/win32/.
programs x86_64-w64-mingw32 build-windows
programs i686-w64-mingw32 build-windows/win32
package 64 build-windows
package 32 build-windows/win32
ls -l build-windows/courseware-setup-*.exe build-windows/courseware-*.msi build-windows/courseware-*.zip |
  awk '{print $5, $NF}'
