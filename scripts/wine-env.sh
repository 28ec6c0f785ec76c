# Sourced by the scripts that run Windows programs: a private, quiet Wine prefix inside the
# build folder, made once.
#   source scripts/wine-env.sh <build folder> [null|desktop|x11]
# "null" (the default) is for in-process tests without a display: windows, controls and
# dialogs work, nothing is drawn. "desktop" draws on the X display in Wine's virtual desktop,
# which gives the program's window the focus the way a window manager would. "x11" draws
# ordinary windows on the user's own display.
# TALLYFOLD_WINE_DPI=144 (or any resolution) gives a prefix of its own whose screen has that
# many dots per inch (the desktop's LogPixels).
wine_build_dir=$(cd "$1" && pwd)
wine_mode=${2:-null}
wine_dpi=${TALLYFOLD_WINE_DPI:-}
export WINEPREFIX="$wine_build_dir/wine-prefix-$wine_mode${wine_dpi:+-$wine_dpi}"
export WINEARCH=win64
export WINEDEBUG=-all
export TMPDIR="$wine_build_dir/tmp"
mkdir -p "$TMPDIR"

if [ ! -f "$WINEPREFIX/.tallyfold-ready" ]; then
  echo "Preparing the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  DISPLAY= wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # Wine does not read the packaged fonts by itself.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  if [ "$wine_mode" = x11 ]; then
    graphics='"Graphics"="x11"'
    desktop=''
  elif [ "$wine_mode" = desktop ]; then
    graphics='"Graphics"="x11"'
    desktop='[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="'"$(( 1024 * ${wine_dpi:-96} / 96 ))x$(( 768 * ${wine_dpi:-96} / 96 ))"'"'
  else
    graphics='"Graphics"="null"'
    desktop=''
  fi
  resolution=''
  if [ -n "$wine_dpi" ]; then
    resolution="[HKEY_CURRENT_USER\\Control Panel\\Desktop]
\"LogPixels\"=dword:$(printf '%08x' "$wine_dpi")"
  fi
  cat > "$TMPDIR/tallyfold.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Arial"="Liberation Sans"
"Helvetica"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]
$graphics

$desktop

$resolution
REG
  DISPLAY= wine regedit "$TMPDIR/tallyfold.reg" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tallyfold-ready"
fi

wine_cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
