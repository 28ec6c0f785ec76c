#!/usr/bin/env bash
# The register with an account whose balances are beyond what it can display, as a file from
# another program or a damaged stick can hold: the shipped Tallyfold.exe from a fresh copy of
# the portable folder under Wine's virtual desktop, driven by real keystrokes. Moving about,
# changing the view and File > Exit all work and leave the file as it was; a change that
# would take the balance further is refused, and closing then asks before dropping it.
#   tests/e2e/register_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-register e2e-register
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
account="$app/CKdata/CHECK1.CKB"

# Waits for the next message box of that caption and checks its text (line breaks as \n).
expect_message() {
  local caption=$1 text=$2 id texts
  id=$(wait_for_window "$caption") || exit 1
  texts=$( (cd "$app" && wine "$window_text_exe" "$caption" 10) 2>>"$out/window-text.log") ||
    fail "could not read the texts of the \"$caption\" window"
  grep -qxF "65535"$'\t'"$text" <<<"$texts" || {
    printf 'expected the message: %s\nthe window says:\n%s\n' "$text" "$texts" >&2
    fail "the \"$caption\" box does not say what it should"
  }
}

no_message_box() {
  if xdotool search --onlyvisible --name '^Data Entry Error$' >/dev/null 2>&1; then
    fail "a balance message came up after $1"
  fi
}

ten_and_a_half_million='\x00\x00\x00\x00\xf4\x06\x64\x41'
twenty_five='\x00\x00\x00\x00\x00\x00\x39\x40'
{
  printf '\xfe\x00'; text "Savings" 89; printf "$no_amount"; text "20261231" 9; u16 2026
  u16 365; zeros 16
  record R 20261231 2026 365 "" "OPENING BALANCE" "$no_amount" "$ten_and_a_half_million"
  for day in $(seq 1 20); do
    record "" "$(printf '202701%02d' "$day")" 2027 "$day" "$((3000 + day))" "Check $day" \
      "$twenty_five" "$no_amount"
  done
} >"$account"
[ "$(stat -c %s "$account")" = $((128 * 22)) ] || fail "the account file was not made whole"
cp "$account" "$out/before.CKB"
unchanged() {
  cmp -s "$account" "$out/before.CKB" || fail "the account file changed ($1)"
}

open_account() {
  start_program
  wait_for_intro
  keys o
  wait_for_window "Open Existing Account" >/dev/null
  # The list is sorted by name: the sample's "Household Checking" comes before "Savings".
  keys End
  keys Return
  expect_message "Data Entry Error" "The ending balance will be too large to display correctly."
  keys Return
  wait_for_title "Tallyfold - [Savings]"
  sleep 0.5
}

# Every key and command that leaves a row gets through, and nothing is written.
open_account
shot opened
for step in Next Prior ctrl+End ctrl+Home shift+Tab shift+Tab Down Up ctrl+End Tab Tab Tab; do
  keys "$step"
  no_message_box "$step"
done
keys alt+v a
no_message_box "View > All"
shot all-view
keys alt+v c
no_message_box "View > Current"
keys alt+f x
wait_for_exit
unchanged "after moving about and File > Exit"

# The payment of the last check typed smaller: refused, and the close box asks before the
# change is dropped.
open_account
keys Tab Tab Tab
typed "1"
keys alt+F4
expect_message "Data Entry Error" "The ending balance will be too large to display correctly."
keys Return
expect_message "Tallyfold" \
  "Tallyfold could not save your latest changes. Close anyway and lose them?"
shot close-anyway 0.3
keys y
wait_for_exit
unchanged "after the refused change was dropped"
rm -f "$out/probe.png"
echo "e2e-register passed in $(( $(date +%s) - began )) s; screenshots in $out"
