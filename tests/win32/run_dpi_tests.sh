#!/usr/bin/env bash
# The program at 144 and 192 DPI: runs the DisplayResolution tests of the Win32 tier in a Wine
# prefix of each resolution (the desktop's LogPixels; null graphics driver, no display), each
# prefix made once and kept in the build folder.
#   tests/win32/run_dpi_tests.sh <mingw build folder> <tallyfold-win32-tests.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
program=$2

for dpi in 144 192; do
  (
    export TALLYFOLD_WINE_DPI=$dpi
    source "$here/scripts/wine-env.sh" "$build" null
    trap wine_cleanup EXIT
    unset DISPLAY
    echo "dpi-tests: $dpi DPI"
    TALLYFOLD_TEST_DPI=$dpi timeout --kill-after=10 240 wine "$program" --gtest_brief=1 \
      --gtest_filter='DisplayResolution.*'
  ) || { echo "dpi-tests: the tests at $dpi DPI failed" >&2; exit 1; }
done
