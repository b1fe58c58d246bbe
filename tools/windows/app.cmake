# Windows only: included by the top-level CMakeLists.txt when cross-compiling with toolchain.cmake.
# One self-contained folder: no MinGW runtime DLLs beside the executables.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -s")
# Windows 7 SP1 is the oldest the programs run on (their imports need it), and the headers say so,
# so an older system refuses them before they start. Static libraries mark their functions for
# export; a program exports nothing.
string(APPEND CMAKE_EXE_LINKER_FLAGS
       " -Wl,--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6"
       ",--minor-subsystem-version,1 -Wl,--exclude-all-symbols")
# No path of the build machine in the programs: __FILE__ in assertions names the source tree.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# The unit opens its own full-screen window; a console beside it would only confuse a pupil.
# The driver and the checker stay console programs: they speak on standard input and output.
# The unit is courseware-unit.exe: the courseware.exe that pupils and shortcuts start is the
# launcher below.
set_target_properties(courseware PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME courseware-unit)

# SDL's entry point needs libmingw32 ahead of SDL2main. libcurl's and libcrypto's private
# libraries name -lmingw32 again later, and CMake keeps only the last of repeated items.
foreach(program courseware courseware-driver courseware-check)
  target_link_libraries(${program} PRIVATE mingw32 ${COURSEWARE_WINDOWS_PREFIX}/lib/libSDL2main.a)
endforeach()

# Icon, version and manifest in every program; the version is the project's.
set(ICON ${CMAKE_BINARY_DIR}/courseware.ico)
add_custom_command(OUTPUT ${ICON}
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/windows/make_icon.sh ${ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/windows/make_icon.sh
  COMMENT "Drawing the programs' icon")
add_custom_target(program_icon DEPENDS ${ICON})
set(MANIFEST ${CMAKE_SOURCE_DIR}/tools/windows/program.manifest)
set(PUBLISHER "Velnora")
set(PRODUCT "${UNIT_TITLE}")
string(REPLACE "." "," VERSION_COMMAS "${PROJECT_VERSION}.0")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")  # the texts are UTF-8
set(description_courseware "${PRODUCT}")
set(description_courseware-driver "${PRODUCT}: the unit headless, driven by scripts (authors' tool)")
set(description_courseware-check "${PRODUCT}: the movies' checker (authors' tool)")
set(file_courseware courseware-unit.exe)
set(file_courseware-driver courseware-driver.exe)
set(file_courseware-check courseware-check.exe)
foreach(PROGRAM courseware courseware-driver courseware-check)
  set(DESCRIPTION "${description_${PROGRAM}}")
  set(FILE_NAME "${file_${PROGRAM}}")
  configure_file(${CMAKE_SOURCE_DIR}/tools/windows/program.rc.in ${CMAKE_BINARY_DIR}/${PROGRAM}.rc
                 @ONLY)
  target_sources(${PROGRAM} PRIVATE ${CMAKE_BINARY_DIR}/${PROGRAM}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${PROGRAM}.rc PROPERTIES
                              OBJECT_DEPENDS "${ICON};${MANIFEST}")
  add_dependencies(${PROGRAM} program_icon)
endforeach()
# The launcher: 32-bit for both widths and built for Windows XP's loader (5.1), so that an older
# Windows than the unit's reads it and says why, and 32-bit Windows does for the 64-bit folder.
# Built by the 32-bit compiler whatever this build's width, without the C runtime.
set(PROGRAM courseware)
set(FILE_NAME courseware.exe)
set(DESCRIPTION "${PRODUCT}")
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/program.rc.in ${CMAKE_BINARY_DIR}/launcher.rc @ONLY)
set(LAUNCHER_SOURCE ${CMAKE_SOURCE_DIR}/tools/windows/launcher.c)
# Made as launcher.exe: a dependency named courseware.exe would be taken for the target courseware.
set(LAUNCHER ${CMAKE_BINARY_DIR}/launcher.exe)
add_custom_command(OUTPUT ${LAUNCHER} ${DIST}/courseware.exe
  COMMAND i686-w64-mingw32-windres -c 65001 -O coff -i ${CMAKE_BINARY_DIR}/launcher.rc
          -o ${CMAKE_BINARY_DIR}/launcher.res
  COMMAND i686-w64-mingw32-gcc-posix -std=c11 -Os -Wall -Wextra -Werror -ffreestanding
          -fno-stack-protector -nostdlib -mwindows -municode -Wl,-e,_launch
          -Wl,--major-os-version,5,--minor-os-version,1,--major-subsystem-version,5
          -Wl,--minor-subsystem-version,1 -Wl,--exclude-all-symbols -s -o ${LAUNCHER}
          -I${CMAKE_BINARY_DIR}/generated ${LAUNCHER_SOURCE} ${CMAKE_BINARY_DIR}/launcher.res
          -lkernel32 -luser32
  COMMAND ${CMAKE_COMMAND} -E copy ${LAUNCHER} ${DIST}/courseware.exe
  DEPENDS ${LAUNCHER_SOURCE} ${CMAKE_BINARY_DIR}/launcher.rc ${UNIT_TITLE_HEADER} ${ICON}
          ${MANIFEST}
  COMMENT "Building the launcher courseware.exe")
add_custom_target(launcher ALL DEPENDS ${LAUNCHER})

# For the packaging scripts.
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

# Header-only libraries come from this machine's Debian packages, outside the prefix the
# toolchain searches: a copy of nlohmann-json's headers alone, so nothing else of /usr/include
# is seen.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/header-only)
target_include_directories(stage SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/header-only)
