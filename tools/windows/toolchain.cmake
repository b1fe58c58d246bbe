# Cross-compiling for Windows with Debian's MinGW-w64 (posix threads, for std::thread) against the
# static library prefix that tools/windows/deps.sh builds. Give the prefix as
# -DCOURSEWARE_WINDOWS_PREFIX=... or in the environment variable of the same name, and the width as
# -DCOURSEWARE_WINDOWS_HOST=i686-w64-mingw32 for 32-bit Windows (64-bit by default).
if(NOT COURSEWARE_WINDOWS_HOST)
  set(COURSEWARE_WINDOWS_HOST "$ENV{COURSEWARE_WINDOWS_HOST}")
endif()
if(NOT COURSEWARE_WINDOWS_HOST)
  set(COURSEWARE_WINDOWS_HOST x86_64-w64-mingw32)
endif()
string(REGEX REPLACE "-.*" "" processor "${COURSEWARE_WINDOWS_HOST}")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${COURSEWARE_WINDOWS_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${COURSEWARE_WINDOWS_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${COURSEWARE_WINDOWS_HOST}-windres)

if(NOT COURSEWARE_WINDOWS_PREFIX)
  set(COURSEWARE_WINDOWS_PREFIX "$ENV{COURSEWARE_WINDOWS_PREFIX}")
endif()
if(NOT COURSEWARE_WINDOWS_PREFIX)
  message(FATAL_ERROR "toolchain: set COURSEWARE_WINDOWS_PREFIX to the Windows library prefix")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES COURSEWARE_WINDOWS_PREFIX COURSEWARE_WINDOWS_HOST)

set(CMAKE_FIND_ROOT_PATH "${COURSEWARE_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A wrapper that reads only the prefix's .pc files and always answers for static linking, so the
# project's pkg_check_modules lines work unchanged.
set(PKG_CONFIG_EXECUTABLE "${COURSEWARE_WINDOWS_PREFIX}/bin/pkg-config" CACHE FILEPATH "" FORCE)
