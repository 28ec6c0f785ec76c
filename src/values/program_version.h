// The program's version as a person reads it ("1.05"). It is set once, as the VERSION of
// project() in CMakeLists.txt; cmake/version.cmake forms the text and the build defines it.
#pragma once

#include <string_view>

#ifndef TALLYFOLD_VERSION_TEXT
#error "TALLYFOLD_VERSION_TEXT is defined by the build (cmake/version.cmake)"
#endif

namespace tallyfold {

inline constexpr std::string_view ProgramVersion = TALLYFOLD_VERSION_TEXT;

}  // namespace tallyfold
