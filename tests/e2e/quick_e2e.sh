#!/usr/bin/env bash
# Quick entry in the shipped program: a repeat transaction typed with a few keys into an
# account with "Power Co" (check 102, 75.25) and "Paycheck" (1,250.50). 't' in the date gives
# today, '+' in Num the next check number, "po" completes to "Power Co" with the rest
# selected, and Tab brings its last amount; Enter saves it all. Checked on the screen, in the
# window's own texts and in the file.
#   tests/e2e/quick_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-quick e2e-quick
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
account="$app/CKdata/CHECK1.CKB"

write_household_account "$account"
[ "$(stat -c %s "$account")" = $((128 * 4)) ] || fail "the account file was not made whole"

# The texts of the register's fields, as "id<tab>text" lines.
register_texts() {
  (cd "$app" && wine "$window_text_exe" "Tallyfold - [Household]" 10) 2>>"$out/window-text.log" ||
    fail "could not read the register's texts"
}
field() {  # row field
  local id=$(( 1130 + 7 * $1 + $2 ))
  register_texts | awk -F '\t' -v id="$id" '$1 == id { print $2 }'
}

start_program
wait_for_intro
keys o
wait_for_window "Open Existing Account" >/dev/null
keys Return
wait_for_title "Tallyfold - [Household]"
sleep 0.5

# The blank record below Paycheck (row 2 of the Current view).
keys Down
typed "t"
today=$(date +%m/%d/%y)
[ "$(field 2 1)" = "$today" ] || fail "'t' gave \"$(field 2 1)\", not today ($today)"
keys Tab
typed "+"
[ "$(field 2 2)" = "103" ] || fail "'+' after check 102 gave \"$(field 2 2)\""
keys Tab
typed "po"
[ "$(field 2 3)" = "Power Co" ] || fail "\"po\" completed to \"$(field 2 3)\""
shot completion
# The completed tail is selected: the register shows the selection's colour on the screen
# (and nowhere once the row has been saved, below).
selection_pixels() {
  convert "$out/$1.png" -crop 760x460+120+150 +repage -fuzz 12% -fill black \
    +opaque 'srgb(48,150,250)' -fill white -opaque 'srgb(48,150,250)' \
    -format '%[fx:round(mean*w*h)]' info:
}
[ "$(selection_pixels completion)" -gt 200 ] || fail "the completed tail is not shown selected"
keys Tab
[ "$(field 2 4)" = "75.25" ] || fail "Tab brought \"$(field 2 4)\" into Payment"
keys Return
shot saved
[ "$(field 2 3)" = "Power Co" ] && [ "$(field 2 4)" = "75.25" ] ||
  fail "after Enter the row shows \"$(field 2 3)\" and \"$(field 2 4)\""
[ "$(selection_pixels saved)" -lt 20 ] || fail "a selection is still shown after the save"

# The file: the new record is the fourth, after the header.
at=$(( 128 * 4 ))
bytes() { dd if="$account" bs=1 skip=$(( at + $1 )) count="$2" 2>/dev/null | tr -d '\0'; }
[ "$(stat -c %s "$account")" = $((128 * 5)) ] || fail "the file does not hold the new record"
[ "$(bytes 2 8)" = "$(date +%Y%m%d)" ] || fail "the file holds the date $(bytes 2 8)"
[ "$(bytes 15 4)" = "103" ] || fail "the file holds the number $(bytes 15 4)"
[ "$(bytes 22 89)" = "Power Co" ] || fail "the file holds the description $(bytes 22 89)"
payment=$(od -An -tx1 -j $(( at + 112 )) -N 16 "$account" | tr -d ' \n')
[ "$payment" = "0000000000d052400000000000000000" ] || fail "the file holds the amounts $payment"

keys alt+f x
wait_for_exit
rm -f "$out/probe.png"
echo "e2e-quick passed in $(( $(date +%s) - began )) s; screenshots in $out"
