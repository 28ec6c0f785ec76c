# The program's resources: the menu, the accelerators, the icon, the hand cursor and the two
# intro pictures (each also drawn for 144 and 192 DPI). The pictures are made at build time by
# tools/make_artwork.cpp, compiled with the build machine's own compiler.
#
# Included from the top-level CMakeLists.txt for Windows builds. It sets
# TALLYFOLD_RESOURCE_FILES: list it among the sources of each executable that carries the
# resources, and add a dependency on the target tallyfold_artwork, which draws the pictures
# before windres compiles the .rc; the .rc is compiled again whenever they change.
# TALLYFOLD_CLI_RESOURCE_FILES is tallyfold-cli.exe's: the icon and the version sheet.
#
# The manifest and the version sheet carry the project version: CMake writes the manifest and
# tallyfold_version.h into <build>/generated from the files here.

get_filename_component(TALLYFOLD_RESOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TALLYFOLD_ARTWORK_DIR "${CMAKE_BINARY_DIR}/artwork")

# The build machine's compiler, never the cross compiler: the generator runs here, not on
# Windows.
find_program(TALLYFOLD_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
             DOC "The build machine's C++ compiler, for the artwork generator")
if(NOT TALLYFOLD_HOST_CXX)
  message(FATAL_ERROR "No C++ compiler for the build machine (c++ or g++) to draw the artwork with")
endif()

set(_tallyfold_artwork_tool "${TALLYFOLD_ARTWORK_DIR}/make_artwork${CMAKE_HOST_EXECUTABLE_SUFFIX}")
set(TALLYFOLD_ARTWORK_FILES
  "${TALLYFOLD_ARTWORK_DIR}/IntroScr.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/CopyRight.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/IntroScr150.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/IntroScr200.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/CopyRight150.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/CopyRight200.bmp"
  "${TALLYFOLD_ARTWORK_DIR}/CheckIcon.ico"
  "${TALLYFOLD_ARTWORK_DIR}/Hand.cur"
)
add_custom_command(
  OUTPUT ${TALLYFOLD_ARTWORK_FILES}
  BYPRODUCTS "${_tallyfold_artwork_tool}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${TALLYFOLD_ARTWORK_DIR}"
  COMMAND "${TALLYFOLD_HOST_CXX}" -std=c++20 -O1 "${TALLYFOLD_RESOURCE_ROOT}/tools/make_artwork.cpp"
          -o "${_tallyfold_artwork_tool}"
  COMMAND "${_tallyfold_artwork_tool}" "${TALLYFOLD_ARTWORK_DIR}"
  DEPENDS "${TALLYFOLD_RESOURCE_ROOT}/tools/make_artwork.cpp"
  COMMENT "Drawing the icon, the hand cursor and the intro pictures"
  VERBATIM
)

set(TALLYFOLD_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tallyfold.manifest"
               "${TALLYFOLD_GENERATED_DIR}/Tallyfold.exe.manifest" @ONLY NEWLINE_STYLE UNIX)
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in"
               "${TALLYFOLD_GENERATED_DIR}/tallyfold_version.h" @ONLY NEWLINE_STYLE UNIX)

set(_tallyfold_rc "${CMAKE_CURRENT_LIST_DIR}/tallyfold.rc")
set(_tallyfold_cli_rc "${CMAKE_CURRENT_LIST_DIR}/tallyfold-cli.rc")
# windres looks for the files the .rc names in its include directories.
set_source_files_properties("${_tallyfold_rc}" "${_tallyfold_cli_rc}" PROPERTIES
  INCLUDE_DIRECTORIES "${TALLYFOLD_ARTWORK_DIR};${TALLYFOLD_GENERATED_DIR};${CMAKE_CURRENT_LIST_DIR}"
  OBJECT_DEPENDS "${TALLYFOLD_ARTWORK_FILES};${TALLYFOLD_GENERATED_DIR}/Tallyfold.exe.manifest;${TALLYFOLD_GENERATED_DIR}/tallyfold_version.h;${CMAKE_CURRENT_LIST_DIR}/version_info.rc"
)
set_source_files_properties(${TALLYFOLD_ARTWORK_FILES} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)

# One target draws the pictures; every executable that carries the resources lists the .rc
# and depends on it, so the drawing never runs twice at once.
add_custom_target(tallyfold_artwork DEPENDS ${TALLYFOLD_ARTWORK_FILES})
set(TALLYFOLD_RESOURCE_FILES "${_tallyfold_rc}")
set(TALLYFOLD_CLI_RESOURCE_FILES "${_tallyfold_cli_rc}")
