#!/usr/bin/env bash
# Scheduled transactions caught up as a person meets them: an account whose monthly rent was
# last dealt with three months ago is opened, the Due transactions window lists the three
# occurrences since, Enter adds them in date order (the file otherwise byte for byte as it
# was), Ctrl+Z gives the earlier file back (Ctrl+Y the three again, Ctrl+Z once more); opened
# again, nothing is due: the three were dealt with. Then Edit > Scheduled Transactions shows
# the schedule, View > Show Scheduled Ahead the next rent in grey, Options > Scheduled
# Transactions keeps 40 days ahead in the account's schedules file, and Enter Scheduled Now
# enters the next rent now from the row's menu; Ctrl+Z takes it out of the register but it
# stays dealt with, so Edit > Enter Scheduled Now enters the rent after it (Ctrl+Z takes that
# back, and then the setting).
#   tests/e2e/schedules_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-schedules e2e-schedules

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
account="$app/CKdata/CHECK1.CKB"
mkdir -p "$app/CKdata"

# The account, the account with the three rents, and the schedule: monthly on the 1st from
# six months ago, its first four occurrences dealt with (the last three months ago).
python3 - "$account" "$out/expected.ckb" "$app/CKdata/CHECK1.TFS" "$out/next.ckb" "$out/after-next.ckb" <<'PY'
import datetime, struct, sys
def header(name):
    return struct.pack('<BB89sd9sHH16s', 0xFE, 0, name.encode(), 1000.0, b'20200101', 2020, 1, b'')
def record(mark, key, num, text, payment, deposit):
    y, m, d = int(key[:4]), int(key[4:6]), int(key[6:])
    doy = datetime.date(y, m, d).timetuple().tm_yday
    return struct.pack('<2s9sHH5sH90sdd', mark.encode(), key.encode(), y, doy, num.encode(),
                       int(num) if num.isdigit() else 0, text.encode(), payment, deposit)
def month_start(months_back):
    today = datetime.date.today()
    index = today.year * 12 + today.month - 1 - months_back
    return datetime.date(index // 12, index % 12 + 1, 1).strftime('%Y%m%d')
old = [('R', '20200101', '', 'OPENING BALANCE', 0.0, 1000.0),
       ('', '20200102', '', 'Coffee', 3.5, 0.0)]
rents = [('', month_start(back), '', 'Rent', 850.0, 0.0) for back in (2, 1, 0)]
open(sys.argv[1], 'wb').write(header('Household') + b''.join(record(*r) for r in old))
open(sys.argv[2], 'wb').write(header('Household') + b''.join(record(*r) for r in old + rents))
# The rents ahead, entered now: next month's, and (that one taken back by Undo, still dealt
# with) the month after.
for path, back in ((sys.argv[4], -1), (sys.argv[5], -2)):
    ahead = [('', month_start(back), '', 'Rent', 850.0, 0.0)]
    open(path, 'wb').write(header('Household') + b''.join(record(*r) for r in old + ahead))
schedule = '\t'.join(['S', '1', '', 'Rent', '85000', '0', month_start(6), '3', '1', '0', '0', '0',
                      '0', '4', month_start(3), ''])
body = 'Tallyfold schedules 1\n' + schedule + '\n'
checksum = 1469598103934665603
for byte in body.encode():
    checksum = ((checksum ^ byte) * 1099511628211) % (1 << 64)
open(sys.argv[3], 'w', newline='\n').write(body + 'end 1 %016x\n' % checksum)
PY
cp "$account" "$out/before.ckb"

window_texts() {
  (cd "$app" && wine "$window_text_exe" "$1" 10) 2>>"$out/window-text.log" ||
    fail "could not read the texts of the \"$1\" window"
}
file_is() {
  for _ in $(seq 100); do cmp -s "$account" "$1" && return 0; sleep 0.1; done
  fail "the account file is not $(basename "$1") byte for byte"
}
open_account() {
  keys o   # Open Existing Account: the one account is chosen
  wait_for_window "Open Existing Account" >/dev/null
  keys Return
  wait_for_title "Tallyfold - [Household]"
}

start_program
wait_for_intro
open_account
wait_for_window "Due transactions" >/dev/null
texts=$(window_texts "Due transactions")
grep -qxF $'3401\t3 scheduled transactions are due. Enter adds the checked ones, Skip marks them dealt with, Later asks again next time.' <<<"$texts" ||
  fail "the Due window does not say that three are due: $texts"
shot due 0.8
keys Return   # Enter, the default button
wait_for_window_gone "Due transactions"
file_is "$out/expected.ckb"
shot entered 0.5
keys ctrl+z
file_is "$out/before.ckb"
keys ctrl+y
file_is "$out/expected.ckb"
keys ctrl+z
file_is "$out/before.ckb"
keys alt+F4
wait_for_exit

start_program
wait_for_intro
open_account
sleep 3
xdotool search --onlyvisible --name '^Due transactions$' >/dev/null 2>&1 && fail "something is due again"
keys ctrl+j
wait_for_window "Scheduled Transactions" >/dev/null
shot schedules 0.8
keys alt+e   # Edit...: the schedule's fields
wait_for_window "Schedule" >/dev/null
shot editor 0.8
keys Escape
wait_for_window_gone "Schedule"
keys Escape
wait_for_window_gone "Scheduled Transactions"
keys alt+v s   # View > Show Scheduled Ahead: the next rent in grey italics below the register
shot ahead 0.8

# Options > Scheduled Transactions: asking first, 30 days; 40 days kept beside the account.
schedules_file="$app/CKdata/CHECK1.TFS"
keys alt+o t
wait_for_window "Scheduled Transactions Options" >/dev/null
texts=$(window_texts "Scheduled Transactions Options")
grep -qxF $'3462\t30' <<<"$texts" || fail "the days shown ahead are not 30: $texts"
grep -qxF $'3460\t&Ask first about the schedules set to enter by themselves: they wait, checked, in the Due transactions window' <<<"$texts" ||
  fail "the asking check box is not there: $texts"
shot options 0.8
keys Tab ctrl+a
typed 40
keys Return
wait_for_window_gone "Scheduled Transactions Options"
for _ in $(seq 50); do grep -qxP 'O\t1\t40' "$schedules_file" && break; sleep 0.1; done
grep -qxP 'O\t1\t40' "$schedules_file" || fail "the schedules file does not keep 40 days ahead: $(cat "$schedules_file")"
file_is "$out/before.ckb"

# A right click on the row ahead (row 1, below Coffee): its menu, whose Enter Scheduled Now
# enters the next rent. The main window is centred on the 1024x768 screen, its rows 24 pixels
# apart: the row ahead's description is 198 pixels above the middle.
xdotool mousemove --sync 430 186 click 3
shot ahead-menu 0.8
keys n
file_is "$out/next.ckb"
shot entered-now 0.5
keys ctrl+z
file_is "$out/before.ckb"
keys alt+e o   # Edit > Enter Scheduled Now: the first row ahead, the rent after it
file_is "$out/after-next.ckb"
keys ctrl+z
file_is "$out/before.ckb"
keys ctrl+z    # and the setting
for _ in $(seq 50); do grep -qP '^O\t' "$schedules_file" || break; sleep 0.1; done
grep -qP '^O\t' "$schedules_file" && fail "Undo left the setting in the schedules file"
keys alt+F4
wait_for_exit
file_is "$out/before.ckb"
rm -f "$out/probe.png"
echo "e2e-schedules passed; screenshots in $out: due.png entered.png schedules.png editor.png ahead.png options.png ahead-menu.png entered-now.png"
