#!/usr/bin/env bash
# Undo and Redo in the shipped program, driven by keystrokes: three transactions typed into a
# new account, one deleted, Ctrl+Z brings it back (the file byte for byte as before), three
# more Ctrl+Z give the file as the account was created, Ctrl+Y twice does two of them again.
# The Edit menu is photographed with its Undo and Redo items.
#   tests/e2e/undo_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-undo e2e-undo
account="$app/CKdata/CHECK1.CKB"

# Waits until the account file differs from the given copy (a save has happened) and keeps
# the new file as another copy.
saved_as() {
  local previous=$1 copy=$2
  for _ in $(seq 100); do
    if [ -f "$account" ] && ! cmp -s "$account" "$previous"; then cp "$account" "$copy"; return 0; fi
    sleep 0.1
  done
  fail "the account file was not saved (expected a change from $(basename "$previous"))"
}
# Waits until the account file is byte for byte the given copy.
file_is() {
  for _ in $(seq 100); do cmp -s "$account" "$1" && return 0; sleep 0.1; done
  fail "the account file is not $(basename "$1") byte for byte"
}

start_program
wait_for_intro
create_account "Household Checking" "1,000.00" "12/1/26"
cp "$account" "$out/created.ckb"
keys alt+e
shot edit-menu-empty 0.6   # nothing to undo or redo: both items greyed
keys Escape Escape

typed "12/5/26"; keys Tab; typed "101"; keys Tab; typed "Electric company"; keys Tab
typed "84.37"; keys Return
saved_as "$out/created.ckb" "$out/one.ckb"
typed "12/3/26"; keys Tab Tab; typed "Paycheck"; keys Tab Tab; typed "2,100"; keys Return
saved_as "$out/one.ckb" "$out/two.ckb"
typed "12/8/26"; keys Tab; typed "102"; keys Tab; typed "Groceries"; keys Tab
typed "56.20"; keys Return
saved_as "$out/two.ckb" "$out/three.ckb"
[ "$(stat -c %s "$out/three.ckb")" = $((128 * 5)) ] || fail "the file is not a header, the opening balance and three transactions"

# Up to the groceries, Edit > Delete Transaction, Yes.
keys Up
keys alt+e
keys d
wait_for_window "Delete Transaction" >/dev/null
keys y   # the question defaults to No, which keeps the transaction

wait_for_window_gone "Delete Transaction"
saved_as "$out/three.ckb" "$out/deleted.ckb"
keys alt+e
shot edit-menu-deleted 0.6   # "Undo Delete Transaction"
keys Escape Escape

keys ctrl+z
file_is "$out/three.ckb"
shot undone 0.5
keys ctrl+z
file_is "$out/two.ckb"
keys ctrl+z
file_is "$out/one.ckb"
keys ctrl+z
file_is "$out/created.ckb"
keys ctrl+y
file_is "$out/one.ckb"
keys ctrl+y
file_is "$out/two.ckb"

keys alt+e
shot edit-menu 0.8
keys Escape Escape
keys alt+F4
wait_for_exit
file_is "$out/two.ckb"
rm -f "$out/probe.png"
echo "e2e-undo passed; screenshots in $out: edit-menu-empty.png edit-menu-deleted.png undone.png edit-menu.png"
