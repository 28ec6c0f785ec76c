#!/usr/bin/env bash
# A change made to the open account's file by another program is never written over. With
# the account open, a deposit is appended to the file from outside while a new row is being
# typed; leaving the row says "Account Changed", the file still holds the outside change and
# not the row, the register shows the outside deposit and the typed row, not yet saved, and
# leaving that row again saves both. Checked on the screen, in the window's texts and in the
# file. Then, the account still open, tallyfold-cli imports a bank download into it, and a row
# typed afterwards is saved beside the imported transactions.
#   tests/e2e/outside_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-outside e2e-outside
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
cli_exe="$app/tallyfold-cli.exe"
[ -f "$cli_exe" ] || fail "no tallyfold-cli.exe in the portable folder"
account="$app/CKdata/CHECK1.CKB"

write_household_account "$account"

register_texts() {
  (cd "$app" && wine "$window_text_exe" "Tallyfold - [Household]" 10) 2>>"$out/window-text.log" ||
    fail "could not read the register's texts"
}
field() {  # row field
  local id=$(( 1130 + 7 * $1 + $2 ))
  register_texts | awk -F '\t' -v id="$id" '$1 == id { print $2 }'
}
# The descriptions the file holds, one a line.
file_descriptions() {
  local size count i
  size=$(stat -c %s "$account")
  count=$(( size / 128 - 1 ))
  for i in $(seq 1 "$count"); do
    dd if="$account" bs=1 skip=$(( 128 * i + 22 )) count=89 2>/dev/null | tr -d '\0'; echo
  done
}

start_program
wait_for_intro
keys o
wait_for_window "Open Existing Account" >/dev/null
keys Return
wait_for_title "Tallyfold - [Household]"
sleep 0.5

# A new row below Paycheck (row 2 of the Current view), typed but not left.
keys Down
typed "12/01/13"
keys Tab Tab
typed "Typed here"
keys Tab
typed "5.00"

# Meanwhile another program adds a deposit to the file.
record "" 20131120 2013 324 "" "Outside deposit" "$no_amount" "$two_thousand" >>"$account"
outside=$(md5sum <"$account")

keys Return   # leaves the row: its save meets the change
message=$(wait_for_window "Account Changed")
shot account-changed
[ "$(md5sum <"$account")" = "$outside" ] || fail "the save wrote over the outside change"
keys Return
wait_for_window_gone "Account Changed"
shot put-back

[ "$(field 2 3)" = "Outside deposit" ] || fail "row 2 shows \"$(field 2 3)\", not the outside deposit"
[ "$(field 3 3)" = "Typed here" ] && [ "$(field 3 4)" = "5.00" ] ||
  fail "the typed row shows \"$(field 3 3)\" and \"$(field 3 4)\""
[ "$(md5sum <"$account")" = "$outside" ] || fail "the typed row was saved before it was left"

keys Up       # leaves the typed row: saved over the file as it now is
shot saved
[ "$(file_descriptions | tr '\n' '|')" = "OPENING BALANCE|Power Co|Paycheck|Outside deposit|Typed here|" ] ||
  fail "the file holds $(file_descriptions | tr '\n' '|')"

# With the account still open, tallyfold-cli imports a bank download into it; a row typed
# afterwards in the window is saved beside the imported transactions, never over them.
cat >"$app/download.ofx" <<'OFX'
OFXHEADER:100

<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345678</BANKACCTFROM><BANKTRANLIST>
<STMTTRN><DTPOSTED>20131125<TRNAMT>-12.00<FITID>B1<NAME>BANK ONE</STMTTRN>
<STMTTRN><DTPOSTED>20131126<TRNAMT>-13.00<FITID>B2<NAME>BANK TWO</STMTTRN>
</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>
OFX
imported=$(cd "$app" && wine "$cli_exe" import 'CKdata\CHECK1.CKB' download.ofx 2>>"$out/cli.log" | tr -d '\r') ||
  fail "tallyfold-cli import failed: $(cat "$out/cli.log")"
[ "$imported" = "2 transactions imported." ] || fail "tallyfold-cli said \"$imported\""
keys Down Down   # the new row below Typed here, as the window still shows it
typed "12/02/13"
keys Tab Tab
typed "Typed later"
keys Tab
typed "7.00"
keys Return
wait_for_window "Account Changed" >/dev/null
keys Return
wait_for_window_gone "Account Changed"
keys Up
shot after-cli-import
descriptions=$(file_descriptions | tr '\n' '|')
[ "$descriptions" = "OPENING BALANCE|Power Co|Paycheck|Outside deposit|BANK ONE|BANK TWO|Typed here|Typed later|" ] ||
  fail "after the command-line import the file holds $descriptions"
[ "$(grep -c $'^T\t' "$app/CKdata/CHECK1.TFI")" = 2 ] || fail "the import's memory is not beside the account"

keys alt+f x
wait_for_exit
rm -f "$out/probe.png"
echo "e2e-outside passed in $(( $(date +%s) - began )) s; screenshots in $out"
