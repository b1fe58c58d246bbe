# Copies every font file the font map names from its Debian path into the application's fonts
# folder, next to the map.  Usage: cmake -DMAP=<fontmap.xml> -DOUT=<dist>/fonts -P copy_fonts.cmake
if(NOT DEFINED MAP OR NOT DEFINED OUT)
  message(FATAL_ERROR "copy_fonts: give -DMAP=<fontmap.xml> and -DOUT=<folder>")
endif()
if(NOT EXISTS "${MAP}")
  message(FATAL_ERROR "copy_fonts: font map not found: ${MAP}")
endif()

file(READ "${MAP}" map_text)
# Comments may mention elements; only real ones count.
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" map_text "${map_text}")
string(REGEX MATCHALL "<file[ \t\r\n][^>]*>" file_elements "${map_text}")
if(NOT file_elements)
  message(FATAL_ERROR "copy_fonts: ${MAP} names no <file> elements")
endif()

file(MAKE_DIRECTORY "${OUT}")
foreach(element IN LISTS file_elements)
  if(NOT element MATCHES "[ \t\r\n]name=\"([^\"]*)\"")
    message(FATAL_ERROR "copy_fonts: ${MAP}: a <file> has no name: ${element}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(NOT element MATCHES "[ \t\r\n]source=\"([^\"]*)\"")
    message(FATAL_ERROR "copy_fonts: ${MAP}: file ${name} has no source")
  endif()
  set(source "${CMAKE_MATCH_1}")
  # The name becomes a path inside OUT: a bare file name only.
  if(NOT name MATCHES "^[A-Za-z0-9_-][A-Za-z0-9_.-]*$")
    message(FATAL_ERROR "copy_fonts: ${MAP}: file name \"${name}\" is not a plain file name")
  endif()
  if(NOT EXISTS "${source}" OR IS_DIRECTORY "${source}")
    message(FATAL_ERROR "copy_fonts: font file missing: ${source} (file ${name} of ${MAP}); "
                        "install its Debian package (tools/install-deps.sh)")
  endif()
  file(COPY_FILE "${source}" "${OUT}/${name}" ONLY_IF_DIFFERENT)
endforeach()
