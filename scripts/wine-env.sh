# Sourced by the scripts that run Windows programs: a private, quiet Wine prefix inside the
# build folder, made once.
#   source scripts/wine-env.sh <build folder> [null|desktop|x11] [name]
# "null" (the default) is for in-process tests without a display: windows, controls and
# dialogs work, nothing is drawn. "desktop" draws on the X display in Wine's virtual desktop,
# which gives the program's window the focus the way a window manager would. "x11" draws
# ordinary windows on the user's own display.
# A name gives the caller a prefix of its own (a copy of the mode's prefix), with its own
# wineserver, so that scripts with their own displays can run at the same time.
# TALLYFOLD_WINE_DPI=144 (or any resolution) gives a prefix of its own whose screen has that
# many dots per inch (the desktop's LogPixels).
wine_build_dir=$(cd "$1" && pwd)
wine_mode=${2:-null}
wine_dpi=${TALLYFOLD_WINE_DPI:-}
wine_mode_prefix="$wine_build_dir/wine-prefix-$wine_mode${wine_dpi:+-$wine_dpi}"
export WINEPREFIX="$wine_mode_prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export TMPDIR="$wine_build_dir/tmp"
mkdir -p "$TMPDIR"

# One script at a time makes the mode's prefix; the others wait for it.
exec {wine_prefix_lock}>"$wine_mode_prefix.lock"
flock "$wine_prefix_lock"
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
  cat > "$TMPDIR/tallyfold-$wine_mode${wine_dpi:+-$wine_dpi}.reg" <<REG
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
  DISPLAY= wine regedit "$TMPDIR/tallyfold-$wine_mode${wine_dpi:+-$wine_dpi}.reg" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tallyfold-ready"
fi

flock -u "$wine_prefix_lock"
exec {wine_prefix_lock}>&-

if [ -n "${3:-}" ]; then
  export WINEPREFIX="$wine_mode_prefix-$3"
  if [ ! -f "$WINEPREFIX/.tallyfold-ready" ]; then
    rm -rf "$WINEPREFIX" "$WINEPREFIX.partial"
    # The system folders (nine tenths of the prefix) are shared through hard links: Wine only
    # reads them. Everything else, the registry among it, is a copy of its own. Tests running
    # in the mode's prefix meanwhile make and remove their temporary files: those are left out.
    cp -al "$wine_mode_prefix" "$WINEPREFIX.partial" 2>/dev/null || true
    rm -rf "$WINEPREFIX.partial"/drive_c/users/*/Temp/* "$WINEPREFIX.partial"/drive_c/windows/temp/*
    (cd "$WINEPREFIX.partial" &&
      find . -type f ! -path './drive_c/windows/system32/*' ! -path './drive_c/windows/syswow64/*' \
        ! -path './drive_c/windows/winsxs/*' -print0 |
      while IFS= read -r -d '' file; do
        cp -p --remove-destination "$wine_mode_prefix/$file" "$file" 2>/dev/null ||
          [ ! -e "$wine_mode_prefix/$file" ] || exit 1
      done)
    [ -f "$WINEPREFIX.partial/system.reg" ] && [ -f "$WINEPREFIX.partial/.tallyfold-ready" ] || {
      echo "Could not copy the Wine prefix $wine_mode_prefix" >&2
      return 1 2>/dev/null || exit 1
    }
    mv "$WINEPREFIX.partial" "$WINEPREFIX"
  fi
fi

wine_cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
