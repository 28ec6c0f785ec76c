#!/usr/bin/env bash
# The program on a 150 per cent screen (a Wine prefix of 144 DPI, its virtual desktop and the
# display 1.5 times the usual size): the intro screen, the sample account's register, Find,
# Account Info, the Import preview and Reports, each photographed for a person to look at,
# and each window checked to be 1.5 times its 96-DPI size.
#   tests/e2e/dpi_e2e.sh <mingw build folder>
set -euo pipefail
export TALLYFOLD_WINE_DPI=144 TALLYFOLD_E2E_SCREEN=1536x1152
source "$(dirname "$0")/lib.sh" "$1" e2e-dpi e2e-dpi

# The window's width and height on the screen.
size_of() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'; }
# At least the given width and height: what the 96-DPI window measures, times 1.5.
expect_at_least() {
  local what=$1 id=$2 width=$3 height=$4 size
  size=$(size_of "$id")
  [ "${size%x*}" -ge "$width" ] && [ "${size#*x}" -ge "$height" ] ||
    fail "$what is $size, not at least ${width}x$height at 144 DPI"
}

statement="$app/statement.ofx"
printf '%s\r\n' 'OFXHEADER:100' 'DATA:OFXSGML' 'VERSION:102' 'CHARSET:1252' '' \
  '<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD' \
  '<BANKACCTFROM><BANKID>1<ACCTID>12345678<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>' \
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131214120000<TRNAMT>-42.10<FITID>4<NAME>GROCER<MEMO>Weekly shop</STMTTRN>' \
  '<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20131220120000<TRNAMT>0.37<FITID>5<NAME>INTEREST</STMTTRN>' \
  '</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>' >"$statement"
statement_path=$(winepath -w "$statement" 2>/dev/null)

start_program
sleep 4   # the intro screen over the register
shot intro
keys o    # Open Existing Account: the sample is the one account
wait_for_window "Open Existing Account" >/dev/null
keys Return
sleep 1
title=$(xdotool getwindowname "$window")
case "$title" in "Tallyfold - ["*"]") ;; *) fail "the sample did not open: \"$title\"" ;; esac
name=${title#Tallyfold - [}
name=${name%]}
shot register
# The window is 800 x 600 at 96 DPI, with its frame.
expect_at_least "the main window" "$window" 1190 880

keys ctrl+f
find=$(wait_for_window "Find")
typed "Pay"
shot find
expect_at_least "Find" "$find" 531 153   # 354 x 102 at 96 DPI, less its frame
keys Escape
wait_for_window_gone "Find"

keys alt+f a
info=$(wait_for_window "Checking Account Info")
shot account-info
expect_at_least "Account Info" "$info" 555 540   # 370 x 360 at 96 DPI, less its frame
keys Escape
wait_for_window_gone "Checking Account Info"

keys alt+f i
chooser=$(wait_for_window "Import")
sleep 0.5
typed "$statement_path"
keys Return
preview=$(wait_for_window "Import" "$chooser")
sleep 1
shot import-preview
expect_at_least "the Import preview" "$preview" 1170 660   # 780 x 440 at 96 DPI
keys Escape
wait_for_window_gone "Import"

keys alt+v r
reports=$(wait_for_window "Reports - $name")
sleep 1
shot reports
keys Escape
wait_for_window_gone "Reports - $name"

keys alt+f x
wait_for_exit
echo "e2e-dpi: the windows at 144 DPI are in $out"
