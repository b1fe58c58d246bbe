# Windows only: included by the top-level CMakeLists.txt when cross-compiling with toolchain.cmake.
# One self-contained folder: no MinGW runtime DLLs beside the executables.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -s")

# The unit opens its own full-screen window; a console beside it would only confuse a pupil.
# The driver and the checker stay console programs: they speak on standard input and output.
set_target_properties(courseware PROPERTIES WIN32_EXECUTABLE ON)

# SDL's entry point needs libmingw32 ahead of SDL2main. libcurl's and libcrypto's private
# libraries name -lmingw32 again later, and CMake keeps only the last of repeated items.
foreach(program courseware courseware-driver courseware-check)
  target_link_libraries(${program} PRIVATE mingw32 ${COURSEWARE_WINDOWS_PREFIX}/lib/libSDL2main.a)
endforeach()
