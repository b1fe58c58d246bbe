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
set_target_properties(courseware PROPERTIES WIN32_EXECUTABLE ON)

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
set(PRODUCT "الموارد المائية فى مصر")
string(REPLACE "." "," VERSION_COMMAS "${PROJECT_VERSION}.0")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")  # the texts are UTF-8
set(description_courseware "${PRODUCT}")
set(description_courseware-driver "${PRODUCT}: the unit headless, driven by scripts (authors' tool)")
set(description_courseware-check "${PRODUCT}: the movies' checker (authors' tool)")
foreach(PROGRAM courseware courseware-driver courseware-check)
  set(DESCRIPTION "${description_${PROGRAM}}")
  configure_file(${CMAKE_SOURCE_DIR}/tools/windows/program.rc.in ${CMAKE_BINARY_DIR}/${PROGRAM}.rc
                 @ONLY)
  target_sources(${PROGRAM} PRIVATE ${CMAKE_BINARY_DIR}/${PROGRAM}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${PROGRAM}.rc PROPERTIES
                              OBJECT_DEPENDS "${ICON};${MANIFEST}")
  add_dependencies(${PROGRAM} program_icon)
endforeach()
# For the packaging scripts.
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

# Header-only libraries come from this machine's Debian packages, outside the prefix the
# toolchain searches: a copy of nlohmann-json's headers alone, so nothing else of /usr/include
# is seen.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/header-only)
target_include_directories(stage SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/header-only)
