# The program's version, set in one place: the VERSION of project() in CMakeLists.txt. From it:
#   TALLYFOLD_VERSION_TEXT     "1.05"     what a person reads: the About box ("Version 1.05"),
#                                         tallyfold-cli --version, the help page, the release's
#                                         name and the version resource's strings;
#   TALLYFOLD_VERSION_NUMBERS  "1,5,0,0"  the version resource's FILEVERSION/PRODUCTVERSION;
#   TALLYFOLD_VERSION_DOTTED   "1.5.0.0"  the manifest's assembly version.
# The text is MAJOR.MINOR with the minor number in two digits (1.5 is "1.05", 1.12 is "1.12"),
# followed by .PATCH when there is a patch number other than 0 (1.5.1 is "1.05.1").

set(_major ${PROJECT_VERSION_MAJOR})
set(_minor ${PROJECT_VERSION_MINOR})
set(_patch ${PROJECT_VERSION_PATCH})
if("${_minor}" STREQUAL "")
  set(_minor 0)
endif()
if("${_patch}" STREQUAL "")
  set(_patch 0)
endif()
if(_minor GREATER 99)
  message(FATAL_ERROR "The minor version (${_minor}) is shown in two digits: it must be 0 to 99")
endif()
if(NOT "${PROJECT_VERSION_TWEAK}" STREQUAL "")
  message(FATAL_ERROR "The project version has three numbers at most (MAJOR.MINOR.PATCH)")
endif()

if(_minor LESS 10)
  set(TALLYFOLD_VERSION_TEXT "${_major}.0${_minor}")
else()
  set(TALLYFOLD_VERSION_TEXT "${_major}.${_minor}")
endif()
if(NOT _patch EQUAL 0)
  string(APPEND TALLYFOLD_VERSION_TEXT ".${_patch}")
endif()
set(TALLYFOLD_VERSION_NUMBERS "${_major},${_minor},${_patch},0")
set(TALLYFOLD_VERSION_DOTTED "${_major}.${_minor}.${_patch}.0")
unset(_major)
unset(_minor)
unset(_patch)

# For scripts (scripts/release.sh names the zip with it).
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/tallyfold-version.txt" CONTENT "${TALLYFOLD_VERSION_TEXT}\n")
