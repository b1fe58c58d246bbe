# Debian source packages of the Windows library chain, pinned to versions the archive serves.
# Sourced by deps.sh; any change here rebuilds the prefix.
sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  pixman=0.42.2-1
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  fribidi=1.0.8-2.1
  cairo=1.16.0-7
  libsdl2=2.26.5+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  pugixml=1.13-0.2
  openssl=3.0.17-1~deb12u2
  curl=7.88.1-10+deb12u15
)
