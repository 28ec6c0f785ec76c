#!/usr/bin/env bash
# The main window's commands as a person meets them: Alt+D followed by typing, the Find dialog
# over the register while the person works in it, and Print on a system without a printer.
# The shipped Tallyfold.exe from a fresh copy of the portable folder under Wine's virtual
# desktop on a private virtual X display, driven with real keystrokes and clicks, checked
# through the files it writes, the texts of its windows and screenshots.
#   tests/e2e/commands_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-commands e2e-commands
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"

# The texts of the visible window of that caption: "id<tab>text" for each control.
window_texts() {
  (cd "$app" && wine "$window_text_exe" "$1" 10) 2>>"$out/window-text.log" ||
    fail "could not read the texts of the \"$1\" window"
}

# Fails when a window other than the main window and the desktop is showing.
expect_no_other_window() {
  local others
  others=$(xdotool search --onlyvisible --name '.+' getwindowname %@ 2>/dev/null |
    grep -vxF -e "$(xdotool getwindowname "$window")" -e 'Default - Wine desktop' || true)
  [ -z "$others" ] || fail "$1: a window showed: $others"
}

# A window's place on the screen as "X Y W H" (xwininfo: xdotool doubles the offset of the
# desktop's child windows).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# The Find dialog's face below its caption, cut from a screenshot of the whole display.
find_face() {
  local shot=$1 into=$2 x y w h
  read -r x y w h <<<"$(geometry "$find")"
  convert "$shot" -crop "$((w - 8))x$((h - 30))+$((x + 4))+$((y + 26))" +repage "$into"
}

# Alt+D puts today's date into the new row; the description typed next goes into the
# Description field. Wine left the menu bar armed after an Alt accelerator, so that the
# letters of a description opened menus (the "o" of "Coffee" the Options menu).
journey_insert_date() {
  start_program
  wait_for_intro
  create_account "Daily Checking" "250.00" "11/30/26"
  keys alt+d
  shot alt-d 0.3
  keys Tab Tab
  typed "Coffee shop"
  expect_no_other_window "typing after Alt+D"
  keys Tab
  typed "4.50"
  keys Return
  shot alt-d-typed 0.5
  expect_no_other_window "after the row was saved"
  keys alt+F4
  wait_for_exit
  local today lines
  today=$(date +%m/%d/%y)
  lines=$(cd "$app" && wine tallyfold-cli.exe export CKdata/CHECK1.CKB --view all) ||
    fail "tallyfold-cli could not read the account"
  grep -qxF $'\t'"$today"$'\t\tCoffee shop\t4.50\t\t245.50\r' <<<"$lines" || {
    printf '%s\n' "$lines" >&2
    fail "the transaction typed after Alt+D is not in the account"
  }
  [ "$(grep -c . <<<"$lines")" = 2 ] || fail "the account holds other transactions: $lines"
  local files
  # Beside the accounts only the backups' folder, which the automatic backup may have made.
  files=$(cd "$app/CKdata" && ls | grep -vx Backups | sort | tr '\n' ' ')
  [ "$files" = "CHECK1.CKB CHECK1I.CKB SAMPLE.CKB " ] || fail "CKdata holds $files"
}

# Find stays in view over the register whatever takes the focus there (the match, a click
# into another row, Tab); Ctrl+F brings it forward with the text it holds, not the match the
# register shows selected.
journey_find_over_register() {
  start_program
  wait_for_intro
  keys r
  wait_for_title "Tallyfold - [Daily Checking]"
  sleep 0.5
  keys alt+v a   # View All: the opening balance, then Coffee shop
  keys ctrl+f
  find=$(wait_for_window "Find") || exit 1
  typed "coffee"
  keys Return
  shot find-match 0.8
  find_face "$out/find-match.png" "$out/find-face.png"
  grep -qxF $'2310\tcoffee' <<<"$(window_texts Find)" || fail "the Find dialog lost its text"

  # A click into the opening balance's description, then Tab to its payment.
  local x y w h
  read -r x y w h <<<"$(geometry "$window")"
  xdotool mousemove $((x + 300)) $((y + 78)) click 1
  shot find-after-click 0.8
  keys Tab
  shot find-after-tab 0.8
  local state differing
  for state in find-after-click find-after-tab; do
    find_face "$out/$state.png" "$out/$state-face.png"
    differing=$(compare -metric AE "$out/find-face.png" "$out/$state-face.png" null: 2>&1 || true)
    [ "$differing" -lt 50 ] 2>/dev/null ||
      fail "the Find dialog is not in view over the register ($state: $differing pixels differ)"
  done

  # Ctrl+F brings the dialog forward with its own text, not the amount Tab selected in the
  # register; Find Next goes back to the match, selected as "Coffee", and Ctrl+F keeps
  # "coffee" again.
  local pass
  for pass in after-tab after-match; do
    keys ctrl+f
    sleep 0.3
    grep -qxF $'2310\tcoffee' <<<"$(window_texts Find)" ||
      fail "Ctrl+F $pass replaced the Find dialog's text: $(window_texts Find | grep '^2310')"
    keys Return   # Find Next: the dialog has the focus
    sleep 0.5
  done
  shot find-again 0.3
  keys ctrl+f Escape   # the register has the focus after the match: to the dialog, Cancel
  wait_for_window_gone "Find"
  keys alt+F4
  wait_for_exit
}

# With no printer the program says so at once; no range dialog opens first.
journey_print_without_printer() {
  start_program
  wait_for_intro
  keys r
  wait_for_title "Tallyfold - [Daily Checking]"
  sleep 0.5
  keys alt+f p
  wait_for_window "Print" >/dev/null
  grep -qxF $'65535\tThere is no printer installed. Add a printer to the system, then print again.' \
    <<<"$(window_texts Print)" || fail "the Print message does not say there is no printer"
  xdotool search --onlyvisible --name '^Print Range$' >/dev/null 2>&1 &&
    fail "the Print Range dialog opened although there is no printer"
  shot no-printer 0.3
  keys Return
  wait_for_window_gone "Print"
  keys alt+F4
  wait_for_exit
}

journey_insert_date
journey_find_over_register
journey_print_without_printer
echo "e2e-commands passed in $(( $(date +%s) - began )) s; screenshots in $out"
