# Tallyfold.exe, the Win32 program: the core behind its ports, and the thin layer of windows,
# controls and drawing in the win32/ folders.
add_library(tallyfold_gui STATIC
  src/app/win32/app.cpp
  src/dialogs/win32/win32_alerts.cpp
  src/app/win32/single_instance.cpp
  src/dialogs/win32/display_dpi.cpp
  src/dialogs/win32/dialog_runner.cpp
  src/dialogs/win32/dialog_surroundings.cpp
  src/dialogs/win32/window_objects.cpp
  src/app/win32/about_intro.cpp
  src/dialogs/win32/controller_host.cpp
  src/features/win32/win32_save_as.cpp
  src/features/win32/win32_page_canvas.cpp
  src/features/win32/win32_print_device.cpp
  src/features/win32/print_account.cpp
  src/features/win32/find_dialog.cpp
  src/features/win32/reconcile_window.cpp
  src/features/win32/backup_window.cpp
  src/app/win32/main_window.cpp
  src/app/win32/main_window_backups.cpp
  src/dialogs/win32/style_checks.cpp
  src/app/win32/main_window_setup.cpp
  src/register/win32/register_window.cpp
  src/register/win32/win32_grid_view.cpp
  src/import/win32/win32_open_file.cpp
  src/import/win32/import_dialogs.cpp
  src/schedules/win32/schedule_windows.cpp
  src/reports/win32/reports_window.cpp
  src/reports/win32/reports_state.cpp
  src/reports/win32/reports_painter.cpp
  src/reports/win32/screen_canvas.cpp
  src/reports/win32/reports_copy_print.cpp
)
# GDI+ draws in float coordinates over the integer ones of GDI: the charts convert freely.
set_source_files_properties(src/reports/win32/reports_painter.cpp src/reports/win32/screen_canvas.cpp
                            PROPERTIES COMPILE_OPTIONS -Wno-conversion)
target_link_libraries(tallyfold_gui PUBLIC tallyfold_platform user32 gdi32 comdlg32 shell32 winmm
                      winspool comctl32 ole32 uuid gdiplus)

option(TALLYFOLD_START_LOG "Developers: write Log.txt from the start of every run" OFF)
if(TALLYFOLD_START_LOG)
  target_compile_definitions(tallyfold_gui PUBLIC TALLYFOLD_START_LOG)
endif()

add_executable(Tallyfold WIN32 src/app/win32/win_main.cpp ${TALLYFOLD_RESOURCE_FILES})
target_link_libraries(Tallyfold PRIVATE tallyfold_gui)

# The portable folder: everything a user copies to a stick. The program makes CKdata and
# CKoptions beside itself at its first start. The help page and the README carry the project
# version (@TALLYFOLD_VERSION_TEXT@ in them); the texts a person opens in Notepad have CR LF.
set(TALLYFOLD_PORTABLE_DIR ${CMAKE_BINARY_DIR}/portable)
set(_tallyfold_portable_texts "${TALLYFOLD_GENERATED_DIR}/portable")
configure_file(${PROJECT_SOURCE_DIR}/docs/help/index.html "${_tallyfold_portable_texts}/index.html" @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/portable-readme.txt "${_tallyfold_portable_texts}/README.txt"
               @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE "${_tallyfold_portable_texts}/LICENSE.txt" @ONLY NEWLINE_STYLE WIN32)
add_custom_target(portable ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLYFOLD_PORTABLE_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tallyfold> ${TALLYFOLD_PORTABLE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tallyfold-cli> ${TALLYFOLD_PORTABLE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy "${_tallyfold_portable_texts}/index.html"
          ${TALLYFOLD_PORTABLE_DIR}/help/index.html
  COMMAND ${CMAKE_COMMAND} -E copy "${_tallyfold_portable_texts}/README.txt"
          "${_tallyfold_portable_texts}/LICENSE.txt" ${TALLYFOLD_PORTABLE_DIR}/
  DEPENDS Tallyfold tallyfold-cli "${_tallyfold_portable_texts}/index.html"
          "${_tallyfold_portable_texts}/README.txt" "${_tallyfold_portable_texts}/LICENSE.txt"
  COMMENT "Assembling the portable folder in ${TALLYFOLD_PORTABLE_DIR}")

if(TALLYFOLD_BUILD_TESTS)
  # Each end-to-end script has an X display and a Wine prefix of its own (tests/e2e/lib.sh):
  # they run side by side.
  add_test(NAME e2e COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/run_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e PROPERTIES TIMEOUT 300)
  # Password protection, Balance Checkbook and Export driven by keystrokes; it reads the texts
  # inside the program's windows with e2e-window-text.
  add_executable(e2e-window-text tests/e2e/window_text.cpp)
  target_link_libraries(e2e-window-text PRIVATE user32)
  set_target_properties(e2e-window-text PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME e2e-features
           COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/features_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-features PROPERTIES TIMEOUT 300)
  # An account whose balances are beyond the display: moving about, the view and Exit.
  add_test(NAME e2e-register
           COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/register_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-register PROPERTIES TIMEOUT 300)
  # Alt+D followed by typing, the Find dialog over the register, Print without a printer.
  add_test(NAME e2e-commands
           COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/commands_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-commands PROPERTIES TIMEOUT 300)
  # Undo and Redo of typed, deleted and restored transactions, checked file by file.
  add_test(NAME e2e-undo COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/undo_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-undo PROPERTIES TIMEOUT 300)
  # File > Import with an overlapping bank statement, Import, the same file again, Cancel.
  add_test(NAME e2e-import COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/import_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-import PROPERTIES TIMEOUT 300)
  # Edit > Reconcile with the keyboard: Finish, Ctrl+Z and Ctrl+Y, Undo Last Reconcile later.
  add_test(NAME e2e-reconcile COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/reconcile_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-reconcile PROPERTIES TIMEOUT 300)
  # Quick entry: a repeat transaction with a few keys, the completion on the screen.
  # Backups taken by themselves, and Restore from Backup after damage and after Delete Account.
  add_test(NAME e2e-backups COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/backups_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-backups PROPERTIES TIMEOUT 300)
  add_test(NAME e2e-quick COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/quick_e2e.sh ${CMAKE_BINARY_DIR})
  add_test(NAME e2e-dpi COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/dpi_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-dpi PROPERTIES TIMEOUT 300)
  set_tests_properties(e2e-quick PROPERTIES TIMEOUT 300)
  # The account file changed from outside while a row is typed: nothing written over it.
  add_test(NAME e2e-outside COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/outside_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-outside PROPERTIES TIMEOUT 300)
  # View > Reports over the sample account: each page drawn and photographed.
  add_test(NAME e2e-reports COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/reports_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-reports PROPERTIES TIMEOUT 300)
  # Scheduled transactions due since the account was last open: the Due window, Enter, Undo.
  add_test(NAME e2e-schedules COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/schedules_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e-schedules PROPERTIES TIMEOUT 300)
endif()
add_dependencies(Tallyfold tallyfold_artwork)

# The sample account: drawn up by tools/make_sample.cpp, compiled with the build machine's own
# compiler, and put into the portable folder's CKdata unless a sample is there already (the
# user may have changed it).
set(_tallyfold_sample_tool "${CMAKE_BINARY_DIR}/sample/make_sample")
# The sample's last month: this month, or the month a release is made from (scripts/release.sh
# sets it from the commit, so a release is the same bytes whenever it is built).
set(TALLYFOLD_SAMPLE_END "" CACHE STRING "The sample account's last month, YYYY-MM (empty: this month)")
set(_tallyfold_sample_end "")
if(TALLYFOLD_SAMPLE_END)
  set(_tallyfold_sample_end --end ${TALLYFOLD_SAMPLE_END})
endif()
set(_tallyfold_sample "${CMAKE_BINARY_DIR}/sample/SAMPLE.CKB")
add_custom_command(
  OUTPUT "${_tallyfold_sample}"
  BYPRODUCTS "${_tallyfold_sample_tool}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/sample"
  COMMAND "${TALLYFOLD_HOST_CXX}" -std=c++20 -O1 -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tools
          ${PROJECT_SOURCE_DIR}/tools/make_sample.cpp ${PROJECT_SOURCE_DIR}/src/values/dates.cpp
          ${PROJECT_SOURCE_DIR}/src/store/safe_file_writer.cpp
          ${PROJECT_SOURCE_DIR}/src/platform/posix/posix_file_system.cpp
          ${PROJECT_SOURCE_DIR}/src/platform/posix/posix_clock.cpp -o "${_tallyfold_sample_tool}"
  COMMAND "${_tallyfold_sample_tool}" "${_tallyfold_sample}" --force ${_tallyfold_sample_end}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_sample.cpp ${PROJECT_SOURCE_DIR}/tools/make_sample.h
  COMMENT "Writing the sample account"
  VERBATIM)
add_custom_target(tallyfold_sample DEPENDS "${_tallyfold_sample}")
add_custom_command(TARGET portable POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -DSAMPLE=${_tallyfold_sample}
          -DTARGET=${TALLYFOLD_PORTABLE_DIR}/CKdata/SAMPLE.CKB
          -P ${PROJECT_SOURCE_DIR}/cmake/copy_if_missing.cmake)
add_dependencies(portable tallyfold_sample)
