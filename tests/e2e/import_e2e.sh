#!/usr/bin/env bash
# File > Import as a person uses it: the shipped Tallyfold.exe from a fresh copy of the
# portable folder under Wine's virtual desktop, an account of five transactions, a bank
# statement (OFX) that overlaps it, the system's Open dialog, the preview with its summary and
# rows, Import, and the account file compared byte for byte; then the same statement again,
# which brings nothing new (Import with nothing checked says so, the preview dragged larger
# keeps its buttons), and Cancel, which changes nothing.
#   tests/e2e/import_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-import e2e-import
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
account="$app/CKdata/CHECK1.CKB"
statement="$app/statement.ofx"
mkdir -p "$app/CKdata"

window_texts() {
  (cd "$app" && wine "$window_text_exe" "$1" 10) 2>>"$out/window-text.log" ||
    fail "could not read the texts of the \"$1\" window"
}

# Waits for the next window of that caption whose control says exactly the text; prints its id.
expect_text() {
  local caption=$1 control=$2 text=$3 previous=${4:-none} id texts
  for _ in $(seq 50); do
    id=$(wait_for_window "$caption" "$previous") || exit 1
    texts=$(window_texts "$caption") || exit 1
    if grep -qxF "$control"$'\t'"$text" <<<"$texts"; then echo "$id"; return 0; fi
    sleep 0.2
  done
  printf 'expected control %s to say: %s\nthe window says:\n%s\n' "$control" "$text" "$texts" >&2
  fail "the \"$caption\" window does not say what it should"
}

# Account files written record by record: the header, then (mark, date, num, description,
# payment, deposit) per record, exactly as the program lays them out.
python3 - "$account" "$out/expected.ckb" <<'PY'
import struct, sys
def header(name):
    return struct.pack('<BB89sd9sHH16s', 0xFE, 0, name.encode(), 1000.0, b'20131201', 2013, 335, b'')
def record(mark, key, num, text, payment, deposit):
    y, m, d = int(key[:4]), int(key[4:6]), int(key[6:])
    days = [31, 29 if y % 4 == 0 and (y % 100 or y % 400 == 0) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    doy = sum(days[:m - 1]) + d
    value = int(num) if num.isdigit() else 0
    return struct.pack('<2s9sHH5sH90sdd', mark.encode(), key.encode(), y, doy, num.encode(), value,
                       text.encode(), payment, deposit)
old = [('R', '20131201', '', 'OPENING BALANCE', 0.0, 1000.0),
       ('', '20131202', '', 'Coffee', 3.5, 0.0),
       ('', '20131205', '', 'Rent', 850.0, 0.0),
       ('', '20131209', '101', 'Dentist', 60.0, 0.0),
       ('', '20131212', '', 'Pay', 0.0, 1500.0)]
new = old[:5] + [('', '20131212', '', 'COFFEE HOUSE', 3.5, 0.0),
                 ('', '20131214', '', 'GROCER - Weekly shop', 42.1, 0.0),
                 ('', '20131220', '', 'INTEREST', 0.0, 0.37)]
open(sys.argv[1], 'wb').write(header('Household') + b''.join(record(*r) for r in old))
open(sys.argv[2], 'wb').write(header('Household') + b''.join(record(*r) for r in new))
PY
printf '%s\r\n' 'OFXHEADER:100' 'DATA:OFXSGML' 'VERSION:102' 'CHARSET:1252' '' \
  '<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD' \
  '<BANKACCTFROM><BANKID>1<ACCTID>12345678<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>' \
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131205120000<TRNAMT>-850.00<FITID>1<NAME>RENT</STMTTRN>' \
  '<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20131210120000<TRNAMT>-60.00<FITID>2<CHECKNUM>101<NAME>CHECK 101</STMTTRN>' \
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131212120000<TRNAMT>-3.50<FITID>3<NAME>COFFEE HOUSE</STMTTRN>' \
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131214120000<TRNAMT>-42.10<FITID>4<NAME>GROCER<MEMO>Weekly shop</STMTTRN>' \
  '<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20131220120000<TRNAMT>0.37<FITID>5<NAME>INTEREST</STMTTRN>' \
  '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131221120000<TRNAMT>-2000000.00<FITID>6<NAME>TYPO</STMTTRN>' \
  '</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>' >"$statement"
cp "$account" "$out/before.ckb"
statement_path=$(winepath -w "$statement" 2>/dev/null)

# File > Import..., the statement's path typed into the Open dialog; prints the preview's id.
open_statement() {
  local summary=$1 chooser
  keys alt+f i
  chooser=$(wait_for_window "Import") || exit 1
  sleep 0.5
  typed "$statement_path"
  keys Return
  expect_text "Import" 3001 "$summary" "$chooser"
}

start_program
wait_for_intro
keys o   # Open Existing Account: the one account is chosen
wait_for_window "Open Existing Account" >/dev/null
keys Return
wait_for_title "Tallyfold - [Household]"
sleep 0.5

preview=$(open_statement "6 transactions in the file: 3 new, 2 already in the register, 1 not imported.")
shot preview 0.8
keys Return   # Import
expect_text "Import" 65535 "3 transactions imported." "$preview" >/dev/null
shot imported 0.3
keys Return
wait_for_window_gone "Import"
cmp -s "$account" "$out/expected.ckb" || fail "the account file is not the five records and the three new ones"
echo "import: the account file holds exactly the expected eight records"
shot register 0.5

# The same statement again: nothing new; Cancel leaves the file as it is.
cp "$account" "$out/after-import.ckb"
preview=$(open_statement "6 transactions in the file: 0 new, 5 already in the register, 1 not imported.")
shot again 0.8
# Import with nothing checked says so, and the preview stays.
keys Return
expect_text "Import" 65535 "No transactions are checked." "$preview" >/dev/null
shot nothing-checked 0.3
keys Return
sleep 0.5
# Made larger (the system menu's Size and the arrow keys, as a drag of its corner does) and
# photographed: the buttons at its edges, the last column in the new width.
keys alt+space
keys s
xdotool key --delay 30 Right Down
for _ in $(seq 12); do xdotool key --delay 20 Right Right Down; done
keys Return
sleep 0.8
shot resized 0.5
# (The layout after the resize is checked by the Win32 test; resized.png shows it.)
keys Escape
wait_for_window_gone "Import"
cmp -s "$account" "$out/after-import.ckb" || fail "Cancel changed the account file"

# A file with two accounts asks which one; a CSV file with headings no bank uses asks for its
# columns. Cancel in either changes nothing.
printf '%s\n' 'OFXHEADER:100' '' '<OFX><BANKMSGSRSV1>' \
  '<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>99887766<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>' \
  '<STMTTRN><DTPOSTED>20131222<TRNAMT>-9.00<NAME>A</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>' \
  '<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>55554444<ACCTTYPE>SAVINGS</BANKACCTFROM><BANKTRANLIST>' \
  '<STMTTRN><DTPOSTED>20131223<TRNAMT>1.00<NAME>B</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>' \
  '</BANKMSGSRSV1></OFX>' >"$statement"
keys alt+f i
chooser=$(wait_for_window "Import") || exit 1
sleep 0.5
typed "$statement_path"
keys Return
wait_for_window "Import - Choose the Account" >/dev/null
shot accounts 0.5
keys Escape
wait_for_window_gone "Import - Choose the Account"
printf '%s\n' 'Tag;Text;Betrag' '22.12.2013;Strom;-75,40' '23.12.2013;Zinsen;1,05' >"$statement"
keys alt+f i
chooser=$(wait_for_window "Import") || exit 1
sleep 0.5
typed "$statement_path"
keys Return
columns=$(wait_for_window "Import - Choose the Columns") || exit 1
shot columns 0.5
keys Return   # the columns as guessed: the date, the text and the amount
wait_for_window_gone "Import - Choose the Columns"
expect_text "Import" 3001 "2 transactions in the file: 2 new, 0 already in the register." "$chooser" >/dev/null
shot mapped 0.5
keys Escape
wait_for_window_gone "Import"
cmp -s "$account" "$out/after-import.ckb" || fail "a cancelled import changed the account file"

# Chosen and imported, the columns are remembered: the next download from the same bank opens
# straight in the preview, whose Columns... button goes back to the choice.
keys alt+f i
chooser=$(wait_for_window "Import") || exit 1
sleep 0.5
typed "$statement_path"
keys Return
wait_for_window "Import - Choose the Columns" >/dev/null
keys Return
wait_for_window_gone "Import - Choose the Columns"
preview=$(expect_text "Import" 3001 "2 transactions in the file: 2 new, 0 already in the register." "$chooser")
keys Return   # Import
expect_text "Import" 65535 "2 transactions imported." "$preview" >/dev/null
keys Return
wait_for_window_gone "Import"
printf '%s\n' 'Tag;Text;Betrag' '22.01.2014;Gas;-30,00' >"$statement"
preview=$(open_statement "1 transaction in the file: 1 new, 0 already in the register.")
texts=$(window_texts "Import")
grep -qxF "3006"$'\t'"C&olumns..." <<<"$texts" || fail "the preview offers no Columns... button"
shot remembered-columns 0.5
keys alt+o
wait_for_window "Import - Choose the Columns" >/dev/null
shot columns-again 0.5
keys Escape
wait_for_window_gone "Import - Choose the Columns"

keys alt+F4
wait_for_exit
echo "e2e-import passed in $(( $(date +%s) - began )) s; screenshots in $out"
