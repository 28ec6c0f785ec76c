# Tallyfold.exe, the Win32 program: the core behind its ports, and the thin layer of windows,
# controls and drawing in the win32/ folders.
add_library(tallyfold_gui STATIC
  src/shell/win32/app.cpp
  src/shell/win32/win32_alerts.cpp
  src/shell/win32/single_instance.cpp
  src/shell/win32/dialog_runner.cpp
  src/shell/win32/window_objects.cpp
  src/shell/win32/about_intro.cpp
  src/shell/win32/main_window.cpp
  src/shell/win32/style_checks.cpp
  src/register/win32/register_window.cpp
)
target_link_libraries(tallyfold_gui PUBLIC tallyfold_platform user32 gdi32 comdlg32 shell32 winmm)

option(TALLYFOLD_START_LOG "Developers: write Log.txt from the start of every run" OFF)
if(TALLYFOLD_START_LOG)
  target_compile_definitions(tallyfold_gui PUBLIC TALLYFOLD_START_LOG)
endif()

add_executable(Tallyfold WIN32 src/shell/win32/win_main.cpp ${TALLYFOLD_RESOURCE_FILES})
target_link_libraries(Tallyfold PRIVATE tallyfold_gui)

# The portable folder: everything a user copies to a stick. The program makes CKdata and
# CKoptions beside itself at its first start.
set(TALLYFOLD_PORTABLE_DIR ${CMAKE_BINARY_DIR}/portable)
add_custom_target(portable ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLYFOLD_PORTABLE_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tallyfold> ${TALLYFOLD_PORTABLE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tallyfold-cli> ${TALLYFOLD_PORTABLE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/help/index.html
          ${TALLYFOLD_PORTABLE_DIR}/help/index.html
  DEPENDS Tallyfold tallyfold-cli ${PROJECT_SOURCE_DIR}/docs/help/index.html
  COMMENT "Assembling the portable folder in ${TALLYFOLD_PORTABLE_DIR}")

if(TALLYFOLD_BUILD_TESTS)
  add_test(NAME e2e COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/run_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
add_dependencies(Tallyfold tallyfold_artwork)
