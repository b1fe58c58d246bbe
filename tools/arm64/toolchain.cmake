# Cross build for ARM64 Linux against a Debian arm64 sysroot (tools/arm64/sysroot.sh), with the
# tests run under qemu-user. Usage:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=tools/arm64/toolchain.cmake -DARM64_SYSROOT=DIR
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# Try-compile projects read this file again and need the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARM64_SYSROOT)
if(NOT ARM64_SYSROOT AND DEFINED ENV{ARM64_SYSROOT})
  set(ARM64_SYSROOT "$ENV{ARM64_SYSROOT}")
endif()
if(NOT ARM64_SYSROOT OR NOT EXISTS "${ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "ARM64_SYSROOT must name an arm64 sysroot (made by tools/arm64/sysroot.sh), "
                      "got \"${ARM64_SYSROOT}\"")
endif()
set(ARM64_SYSROOT "${ARM64_SYSROOT}" CACHE PATH "arm64 Debian sysroot")

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT "${ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the sysroot's .pc files, their paths prefixed with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${ARM64_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# The dynamic loader and every shared library come from the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${ARM64_SYSROOT}")
