# Sourced by the scripts that run Windows programs: a private, quiet Wine prefix inside the
# build folder, made once. Usage: source scripts/wine-env.sh <build folder>
wine_build_dir=$(cd "$1" && pwd)
export WINEPREFIX="$wine_build_dir/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export TMPDIR="$wine_build_dir/tmp"
mkdir -p "$TMPDIR"

if [ ! -f "$WINEPREFIX/.tallyfold-ready" ]; then
  echo "Preparing the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # Wine does not read the packaged fonts by itself.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  cat > "$TMPDIR/tallyfold.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Helvetica"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"
REG
  wine regedit "$TMPDIR/tallyfold.reg" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tallyfold-ready"
fi

wine_cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
