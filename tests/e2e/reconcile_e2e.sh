#!/usr/bin/env bash
# Edit > Reconcile as a person uses it, with the keyboard alone: the shipped Tallyfold.exe, an
# account of ten transactions, a statement that covers six of them, each ticked with Enter,
# Finish, and the account file compared byte for byte (exactly those six R marks); Ctrl+Z gives
# the earlier file back and Ctrl+Y the reconciled one; the program started again, Undo Last
# Reconcile takes the marks off, the earlier file once more.
#   tests/e2e/reconcile_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-reconcile e2e-reconcile
account="$app/CKdata/CHECK1.CKB"
mkdir -p "$app/CKdata"

python3 - "$account" "$out/expected.ckb" <<'PY'
import struct, sys
def header(name):
    return struct.pack('<BB89sd9sHH16s', 0xFE, 0, name.encode(), 1000.0, b'20260701', 2026, 182, b'')
def record(mark, key, num, text, payment, deposit):
    y, m, d = int(key[:4]), int(key[4:6]), int(key[6:])
    days = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    doy = sum(days[:m - 1]) + d
    value = int(num) if num.isdigit() else 0
    return struct.pack('<2s9sHH5sH90sdd', mark.encode(), key.encode(), y, doy, num.encode(), value,
                       text.encode(), payment, deposit)
july = [('20260702', '101', 'Rent', 500.0, 0.0), ('20260703', '', 'Coffee', 3.5, 0.0),
        ('20260710', '', 'Pay', 0.0, 1200.0), ('20260715', '102', 'Power Co', 75.25, 0.0),
        ('20260720', '', 'Grocer', 42.1, 0.0), ('20260728', '', 'Refund', 0.0, 19.99)]
august = [('20260802', '', 'Coffee', 3.5, 0.0), ('20260805', '103', 'Phone', 30.0, 0.0),
          ('20260810', '', 'Pay', 0.0, 1200.0), ('20260812', '', 'Books', 12.0, 0.0)]
opening = record('R', '20260701', '', 'OPENING BALANCE', 0.0, 1000.0)
def account(mark):
    return header('Household') + opening + b''.join(record(mark, *r) for r in july) + \
        b''.join(record('', *r) for r in august)
open(sys.argv[1], 'wb').write(account(''))
open(sys.argv[2], 'wb').write(account('R'))
PY
cp "$account" "$out/before.ckb"

open_account() {
  start_program
  wait_for_intro
  keys o   # Open Existing Account: the one account is chosen
  wait_for_window "Open Existing Account" >/dev/null
  keys Return
  wait_for_title "Tallyfold - [Household]"
  sleep 0.5
}

open_account
keys ctrl+r
wait_for_window "Reconcile" >/dev/null
sleep 0.5
typed "1,599.14"           # the ending balance: 1,000.00 - 500.00 - 3.50 + 1,200.00 - 75.25 - 42.10 + 19.99
keys shift+Tab             # the date, its text selected
typed "07/31/26"
shot statement 0.3
keys Return                # Next
sleep 0.5
keys Return Return Return Return Return Return   # each of the six ticked, one after another
shot ticked 0.3
keys alt+f                 # Finish
wait_for_window_gone "Reconcile"
cmp -s "$account" "$out/expected.ckb" || fail "the account file is not the ten records with six R marks"
echo "reconcile: the account file holds exactly the six new R marks"
shot register 0.5

keys ctrl+z
sleep 0.5
cmp -s "$account" "$out/before.ckb" || fail "Ctrl+Z did not give the earlier file back"
keys ctrl+y
sleep 0.5
cmp -s "$account" "$out/expected.ckb" || fail "Ctrl+Y did not give the reconciled file back"
echo "reconcile: Ctrl+Z and Ctrl+Y give each file back byte for byte"

keys alt+F4
wait_for_exit
open_account
keys ctrl+r
wait_for_window "Reconcile" >/dev/null
sleep 0.5
shot last-statement 0.3
keys alt+u                 # Undo Last Reconcile: the question, then what it did
sleep 0.8
keys y
sleep 0.8
shot undone 0.3
keys Return
sleep 0.5
keys Escape
wait_for_window_gone "Reconcile"
cmp -s "$account" "$out/before.ckb" || fail "Undo Last Reconcile did not give the earlier file back"
echo "reconcile: Undo Last Reconcile, after the program started again, gives the earlier file back"
keys alt+F4
wait_for_exit
