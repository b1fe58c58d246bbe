#!/usr/bin/env bash
# Cross-builds the Windows library chain, static, from Debian's source packages into ROOT/prefix.
# Usage: deps.sh ROOT [HOST]: HOST is x86_64-w64-mingw32 (the default) or i686-w64-mingw32. The
# caller decides when ROOT is stale; this script always builds afresh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/versions.sh"

root=$1
prefix=$root/prefix
src=$(dirname "$root")/sources  # shared by prefixes of every key
work=$root/work
jobs=${JOBS:-$(nproc)}
host=${2:-x86_64-w64-mingw32}
cpu=${host%%-*}
case $cpu in
  x86_64) cpu_family=x86_64 openssl_target=(mingw64) ;;
  # OpenSSL's 32-bit assembly asks for GOT relocations that PE objects cannot hold.
  i686) cpu_family=x86 openssl_target=(mingw no-asm) ;;
  *) echo "deps.sh: no Windows build for $host" >&2; exit 1 ;;
esac
cc=$host-gcc-posix
cxx=$host-g++-posix
# No path of this machine in the programs: assertions carry __FILE__.
flags="-O2 -ffile-prefix-map=$root=."
export CFLAGS="$flags" CXXFLAGS="$flags"

rm -rf "$prefix" "$work"
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$src" "$work"

# Every consumer links statically, so pkg-config always answers with the private libraries too.
cat >"$prefix/bin/pkg-config" <<EOF
#!/bin/sh
PKG_CONFIG_LIBDIR='$prefix/lib/pkgconfig:$prefix/share/pkgconfig' PKG_CONFIG_PATH= exec /usr/bin/pkg-config --static "\$@"
EOF
chmod +x "$prefix/bin/pkg-config"

cat >"$work/cross.ini" <<EOF
[binaries]
c = '$cc'
cpp = '$cxx'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = '$prefix/bin/pkg-config'

[built-in options]
c_args = ['-O2', '-ffile-prefix-map=$root=.']
cpp_args = ['-O2', '-ffile-prefix-map=$root=.']

[host_machine]
system = 'windows'
cpu_family = '$cpu_family'
cpu = '$cpu'
endian = 'little'
EOF

export PKG_CONFIG="$prefix/bin/pkg-config"
cmake_cross=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake"
  -DCOURSEWARE_WINDOWS_PREFIX="$prefix" -DCOURSEWARE_WINDOWS_HOST=$host -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
)
autotools_cross=(--host=$host --prefix="$prefix" --enable-static --disable-shared CC="$cc" CXX="$cxx")

# Unpacks the pinned source package NAME into work/NAME (Debian's patches applied) and enters it.
# apt checks every file against the archive's signed index; dpkg-source checks them against the .dsc.
unpack() {
  local name=$1 pin="" entry
  for entry in "${sources[@]}"; do [ "${entry%%=*}" = "$name" ] && pin=$entry; done
  [ -n "$pin" ] || { echo "deps.sh: $name is not pinned in versions.sh" >&2; exit 1; }
  local version=${pin#*=}
  version=${version#*:}
  local dsc="$src/${name}_${version}.dsc"
  if [ ! -f "$dsc.ok" ]; then
    (cd "$src" && apt-get source --download-only -qq "$pin" >"$src/$name.fetch.log" 2>&1) || true
  fi
  [ -f "$dsc" ] || { cat "$src/$name.fetch.log" >&2; echo "deps.sh: could not fetch $pin" >&2; exit 1; }
  if (cd "$src" && dpkg-source -x "$dsc" "$work/$name" >/dev/null 2>&1); then
    touch "$dsc.ok"
  else
    # The archive lacks some Debian diffs (pixman's): the upstream tarball, checked against the .dsc.
    local orig sum
    orig=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3 ~ /\.orig\.tar\./{print $3}' "$dsc")
    sum=$(awk -v o="$orig" '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3==o{print $1}' "$dsc")
    [ -n "$orig" ] && echo "$sum  $src/$orig" | sha256sum -c --quiet - ||
      { echo "deps.sh: $pin: no verified upstream tarball" >&2; exit 1; }
    touch "$dsc.ok"
    rm -rf "$work/$name" && mkdir -p "$work/$name"
    tar xf "$src/$orig" -C "$work/$name" --strip-components=1
  fi
  cd "$work/$name"
}

# Runs a build command with its output kept aside, shown only when it fails.
quiet() {
  "$@" >"$work/step.log" 2>&1 || { tail -n 40 "$work/step.log" >&2; echo "deps.sh: failed: $*" >&2; exit 1; }
}

meson_build() {
  # The cross file gives meson its flags.
  quiet env -u CFLAGS -u CXXFLAGS meson setup _build --cross-file "$work/cross.ini" --prefix="$prefix" --libdir=lib \
    --buildtype=release --default-library=static --wrap-mode=nofallback "$@"
  quiet ninja -C _build -j "$jobs" install
}

cmake_build() {
  quiet cmake -S . -B _build "${cmake_cross[@]}" "$@"
  quiet cmake --build _build -j "$jobs" --target install
}

step() { echo "== $1 ($(date -u +%T))"; }

step zlib
unpack zlib
quiet env CHOST=$host CC="$cc" AR=$host-ar RANLIB=$host-ranlib ./configure --static --prefix="$prefix"
quiet make -j "$jobs" install

step libpng
unpack libpng1.6
cmake_build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

# Pixman and FreeType mark their functions for export on Windows, static or not, and every program
# linking them would export them too.
step pixman
unpack pixman
sed -i "s/^  libpixman_extra_cargs = \['-DPIXMAN_API=__declspec(dllexport)'\]$/  libpixman_extra_cargs = []/" meson.build
grep -q 'dllexport)' meson.build && { echo "deps.sh: pixman would export its functions" >&2; exit 1; }
meson_build -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled

step freetype
unpack freetype
sed -i "s/^  ft2_defines += \['-DDLL_EXPORT=1'\]$/  ft2_defines += []/" meson.build
grep -q DLL_EXPORT meson.build && { echo "deps.sh: FreeType would export its functions" >&2; exit 1; }
meson_build -Dharfbuzz=disabled -Dbrotli=disabled -Dbzip2=disabled -Dpng=enabled -Dzlib=system \
  -Dtests=disabled

step harfbuzz
unpack harfbuzz
meson_build -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dchafa=disabled -Dicu=disabled \
  -Dgraphite2=disabled -Dfreetype=enabled -Dgdi=disabled -Ddirectwrite=disabled \
  -Dtests=disabled -Dintrospection=disabled -Ddocs=disabled \
  -Dbenchmark=disabled

step fribidi
unpack fribidi
meson_build -Ddocs=false

step cairo
unpack cairo
# Debian's symbol-export patch keeps a static library from exporting anything usable.
patch -R -p1 -s <debian/patches/03_export-symbols.patch
# Statically linked there is no DllMain to set up cairo's Win32 critical sections, and the first
# FreeType face locks one that was never initialised. winpthreads' mutexes need no setup.
sed -i 's/^#elif defined(_WIN32) \/\*/#elif defined(_WIN32) \&\& !defined(CAIRO_WIN32_STATIC_BUILD) \/*/' \
  src/cairo-mutex-impl-private.h
grep -q 'CAIRO_WIN32_STATIC_BUILD) /\*' src/cairo-mutex-impl-private.h
GTKDOCIZE=true quiet autoreconf -fi
quiet ./configure "${autotools_cross[@]}" --enable-ft --disable-fc --enable-png --disable-xlib \
  --disable-xcb --disable-gobject --disable-trace --disable-interpreter --disable-ps --disable-pdf \
  --disable-svg --disable-script --disable-full-testing --disable-gtk-doc LIBS=-lssp \
  CPPFLAGS=-DCAIRO_WIN32_STATIC_BUILD
quiet make -C src -j "$jobs" install
# Cairo's win32 surface needs these, and its static .pc does not say so.
sed -i 's/^Libs.private:\(.*\)$/Libs.private:\1 -lgdi32 -lmsimg32 -lssp/' "$prefix/lib/pkgconfig/cairo.pc"

step SDL2
unpack libsdl2
cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
# The subsystem is chosen per executable: the driver is a console program.
sed -i 's/ -mwindows//g' "$prefix/lib/pkgconfig/sdl2.pc"

step SDL2_mixer
unpack libsdl2-mixer
cmake_build -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON
# Its static build writes no .pc file.
mixer_version=$(sed -n 's/^project(SDL2_mixer[^0-9]*\([0-9.]*\).*/\1/p' CMakeLists.txt | head -n1)
cat >"$prefix/lib/pkgconfig/SDL2_mixer.pc" <<EOF
prefix=$prefix
Name: SDL2_mixer
Description: mixer library for SDL
Version: ${mixer_version:-2.6.2}
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_mixer
Cflags: -I\${prefix}/include/SDL2
EOF

step pugixml
unpack pugixml
cmake_build -DPUGIXML_BUILD_TESTS=OFF

step openssl
unpack openssl
# Only libcrypto's digests are used; no engines, no loadable modules. Its folders are compiled in,
# so it is configured for a neutral one and installed from there into the prefix.
quiet ./Configure "${openssl_target[@]}" --cross-compile-prefix=$host- --prefix=/courseware \
  --openssldir=/courseware/ssl --libdir=lib no-shared no-tests no-engine no-dso no-module \
  no-legacy no-ui-console no-async CC=gcc-posix
quiet make -j "$jobs" build_libs
quiet make install_dev DESTDIR="$work/openssl-root"
cp -a "$work/openssl-root/courseware/." "$prefix/"
sed -i "s|/courseware|$prefix|g" "$prefix"/lib/pkgconfig/{libcrypto,libssl,openssl}.pc

step curl
unpack curl
# Windows' own TLS (Schannel) and certificate store; only the protocols the textbook fetch speaks.
cmake_build -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON -DCURL_BROTLI=OFF \
  -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF \
  -DCURL_USE_LIBPSL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DBUILD_LIBCURL_DOCS=OFF
sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DCURL_STATICLIB/' "$prefix/lib/pkgconfig/libcurl.pc"

step done
rm -rf "$work"
du -sh "$prefix"
