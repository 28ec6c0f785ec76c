# The machinery the end-to-end scripts share: a private virtual X display, the Wine prefix in
# desktop mode, a fresh copy of the portable folder, starting Tallyfold.exe, waiting for its
# windows, typing, screenshots and the clean-up.
#   source tests/e2e/lib.sh <mingw build folder> <output folder name> <script name>
# Sets here (the repository), build, out (<build>/<output folder name>, emptied), app (the copy
# of the portable folder, without CKoptions) and DISPLAY; the caller sets -euo pipefail.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
out="$build/$2"
e2e_name=$3
rm -rf "$out"
mkdir -p "$out"

fail() {
  echo "$e2e_name: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

# A display of our own, never one someone else is using: Xvfb takes the first free number
# itself and writes it, so scripts that start at the same time get different displays.
Xvfb -displayfd 3 -screen 0 "${TALLYFOLD_E2E_SCREEN:-1024x768}x24" -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
display=$(cat "$out/display")
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
export DISPLAY=":$display"

# A Wine prefix of this script's own, with its own wineserver and virtual desktop.
source "$here/scripts/wine-env.sh" "$build" desktop "$e2e_name"
cleanup() {
  wine_cleanup
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

app="$out/Tallyfold"
cp -r "$build/portable" "$app"
rm -rf "$app/CKoptions"

program=""
window=""
start_program() {
  local began=$(date +%s%N)
  (cd "$app" && exec wine Tallyfold.exe) >>"$out/tallyfold.log" 2>&1 &
  program=$!
  # Asked again and again rather than with --sync: a window that goes away while xdotool looks
  # at it is an X error that ends xdotool, and Wine makes and drops windows of its own at start.
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Tallyfold' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the main window did not appear"
  echo "main window after $(( ($(date +%s%N) - began) / 1000000 )) ms (process start to visible)"
}

# The intro screen sits over the register; its picture is dark where the register is grey.
wait_for_intro() {
  for _ in $(seq 120); do
    import -window root "$out/probe.png"
    pixel=$(convert "$out/probe.png" -format '%[pixel:p{512,230}]' info:)
    [ "$pixel" != "srgb(192,192,192)" ] && [ "$pixel" != "srgb(0,0,0)" ] &&
      [ "$pixel" != "srgb(36,110,148)" ] && { rm -f "$out/probe.png"; return 0; }
    sleep 0.25
  done
  fail "the intro screen did not appear"
}

wait_for_exit() {
  for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || return 0; sleep 0.1; done
  fail "Tallyfold did not end"
}

keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
typed() { xdotool type --delay 40 "$1"; sleep 0.2; }

# Waits for a visible window of that exact title other than the one given, and prints its id:
# the next dialog of a sequence, however slow the machine.
wait_for_window() {
  local name=$1 previous=${2:-none} id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | grep -vx "$previous" | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  fail "no \"$name\" window appeared"
}

# Waits until no visible window has that exact title.
wait_for_window_gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "the \"$1\" window did not go away"
}

# Waits until the main window's title is the given one.
wait_for_title() {
  for _ in $(seq 150); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the title is \"$(xdotool getwindowname "$window" 2>/dev/null)\", not \"$1\""
}

# A screenshot of the whole display, once what was typed has been drawn.
shot() {
  sleep "${2:-0.5}"
  import -window root "$out/$1.png"
}

# From the intro screen: New, then the three Create New Account dialogs (the name, the ending
# balance and the statement date), the closing hint, and the register of the new account.
create_account() {
  local name=$1 balance=$2 date=$3 step
  keys n
  step=$(wait_for_window "Create New Account") || exit 1
  typed "$name"
  keys Return
  step=$(wait_for_window "Create New Account" "$step") || exit 1
  keys ctrl+a
  typed "$balance"
  keys Return
  step=$(wait_for_window "Create New Account" "$step") || exit 1
  keys ctrl+a
  typed "$date"
  keys Return
  wait_for_window "Create New Account" "$step" >/dev/null
  keys Return   # "You will now need to enter any outstanding transactions ..."
  wait_for_title "Tallyfold - [$name]"
  sleep 0.5
}

# The bytes of an account file, little-endian as the program writes them.
zeros() { head -c "$1" /dev/zero; }
text() { printf '%s' "$1"; zeros $(( $2 - ${#1} )); }
u16() { printf "\\x$(printf %02x $(( $1 & 255 )))\\x$(printf %02x $(( $1 >> 8 )))"; }
no_amount='\x00\x00\x00\x00\x00\x00\x00\x00'
# mark, date key, year, day of year, number, description, payment, deposit
record() {
  text "$1" 2; text "$2" 9; u16 "$3"; u16 "$4"; text "$5" 5; u16 "$(( 10#${5:-0} ))"
  text "$6" 90; printf "$7"; printf "$8"
}

# The Household account of three records (a reconciled opening balance of 2,000.00, check 102
# to Power Co for 75.25 and a paycheck of 1,250.50), written to $1.
two_thousand='\x00\x00\x00\x00\x00\x40\x9f\x40'
power='\x00\x00\x00\x00\x00\xd0\x52\x40'        # 75.25
paycheck='\x00\x00\x00\x00\x00\x8a\x93\x40'     # 1250.50
write_household_account() {
  {
    printf '\xfe\x00'; text "Household" 89; printf "$two_thousand"; text "20130101" 9
    u16 2013; u16 1; zeros 16
    record R 20130101 2013 1 "" "OPENING BALANCE" "$no_amount" "$two_thousand"
    record "" 20131105 2013 309 "102" "Power Co" "$power" "$no_amount"
    record "" 20131115 2013 319 "" "Paycheck" "$no_amount" "$paycheck"
  } >"$1"
}
