#!/usr/bin/env bash
# The shipped program as a person uses it: the portable folder copied to a fresh place,
# Tallyfold.exe started under Wine's virtual desktop on a private virtual X display, driven
# with real keystrokes, and checked through the files it writes and a screenshot.
#   tests/e2e/run_e2e.sh <mingw build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out="$build/e2e"
rm -rf "$out"
mkdir -p "$out"

fail() { echo "e2e: $*" >&2; exit 1; }

# A display of our own, never one someone else is using.
display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"

source "$here/scripts/wine-env.sh" "$build" desktop
cleanup() {
  wine_cleanup
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

app="$out/Tallyfold"
cp -r "$build/portable" "$app"
rm -rf "$app/CKdata" "$app/CKoptions"

start=$(date +%s%N)
(cd "$app" && exec wine Tallyfold.exe) >"$out/tallyfold.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tallyfold$' | head -1) ||
  fail "the main window did not appear"
echo "main window after $(( ($(date +%s%N) - start) / 1000000 )) ms (process start to visible)"
sleep 2
import -window root "$out/main-window.png"
[ -d "$app/CKdata" ] && [ -d "$app/CKoptions" ] || fail "CKdata and CKoptions were not created"

# A second copy, started from another folder, ends at once and creates nothing there.
second="$out/second"
mkdir -p "$second"
cp "$app/Tallyfold.exe" "$second/"
(cd "$second" && timeout 60 wine Tallyfold.exe) || fail "the second copy did not end with 0"
[ ! -e "$second/CKdata" ] || fail "the second copy created a data folder"

# The About box through the menu's keys, and away with Escape.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+h
sleep 0.5
xdotool key a
about=$(timeout 20 xdotool search --sync --onlyvisible --name '^About$' | head -1) ||
  fail "Help > About did not open the About box"
sleep 1
import -window root "$out/about.png"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || break; sleep 0.1; done

# Quit as a person does, and the options are written with their defaults.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+F4
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "Tallyfold did not end after Alt+F4"
options="$app/CKoptions/Options.dta"
[ -f "$options" ] || fail "no Options.dta"
[ "$(stat -c %s "$options")" = 813 ] || fail "Options.dta is $(stat -c %s "$options") bytes, not 813"
head32=$(od -An -tx1 -N32 "$options" | tr -d ' \n')
# tag -3, date format 0, window states 1 and 1, left 0, top 0, width 800, height 600
expected=fdffffff''00000000''01000000''01000000''00000000''00000000''20030000''58020000
[ "$head32" = "$expected" ] || fail "Options.dta does not hold the defaults: $head32"
echo "e2e passed; screenshots: $out/main-window.png $out/about.png"
