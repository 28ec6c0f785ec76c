#!/usr/bin/env bash
# Builds Tallyfold and starts it: the Windows program is cross-built, its portable folder is
# assembled in build/mingw/portable (the folder to copy to a USB stick or a Windows PC), and
# Tallyfold.exe is started from there under Wine on this machine's display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run >&2
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target portable

if [ -z "${DISPLAY:-}" ]; then
  echo "Tallyfold is built in build/mingw/portable; it needs a graphical display to start" \
       "(DISPLAY is not set)." >&2
  exit 1
fi
source scripts/wine-env.sh build/mingw x11
cd build/mingw/portable
exec wine Tallyfold.exe
