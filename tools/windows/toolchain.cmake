# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread) against
# the static library prefix that tools/windows/deps.sh builds. Give the prefix as
# -DCOURSEWARE_WINDOWS_PREFIX=... or in the environment variable of the same name.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT COURSEWARE_WINDOWS_PREFIX)
  set(COURSEWARE_WINDOWS_PREFIX "$ENV{COURSEWARE_WINDOWS_PREFIX}")
endif()
if(NOT COURSEWARE_WINDOWS_PREFIX)
  message(FATAL_ERROR "toolchain: set COURSEWARE_WINDOWS_PREFIX to the Windows library prefix")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES COURSEWARE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${COURSEWARE_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A wrapper that reads only the prefix's .pc files and always answers for static linking, so the
# project's pkg_check_modules lines work unchanged.
set(PKG_CONFIG_EXECUTABLE "${COURSEWARE_WINDOWS_PREFIX}/bin/pkg-config" CACHE FILEPATH "" FORCE)
