#!/usr/bin/env bash
# Backups in the shipped program: a transaction typed and saved is backed up by itself into
# CKdata/Backups; the account file damaged afterwards comes back byte for byte through File >
# Restore from Backup; an account deleted is backed up first and brought back the same way.
#   tests/e2e/backups_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-backups e2e-backups
account="$app/CKdata/CHECK1.CKB"
backups="$app/CKdata/Backups"
write_household_account "$account"

open_household() {
  start_program
  wait_for_intro
  keys o
  wait_for_window "Open Existing Account" >/dev/null
  keys Return
  wait_for_title "Tallyfold - [Household]"
  sleep 0.5
}

# The newest backup of CHECK1, once one is there (the timer looks every 2 seconds).
newest_backup() {
  for _ in $(seq 100); do
    local found
    found=$(ls "$backups"/CHECK1-*-*.TFB 2>/dev/null | sort | tail -1 || true)
    if [ -n "$found" ]; then echo "${found%.TFB}.CKB"; return 0; fi
    sleep 0.2
  done
  fail "no backup of the account appeared in $backups"
}

# Restore from Backup: the list (newest first, its first row chosen), the question, the
# message that it is done.
restore_first_backup() {
  local list question
  keys alt+f b
  list=$(wait_for_window "Restore from Backup") || exit 1
  shot "restore-$1"
  keys Return
  question=$(wait_for_window "Restore from Backup" "$list") || exit 1
  shot "question-$1" 0.3
  keys Return   # Yes
  wait_for_window "Restore from Backup" "$question" >/dev/null
  keys Return   # "The backup of Household taken ... has been restored."
}

open_household
keys Down
typed "t"
keys Tab
typed "+"
keys Tab
typed "po"
keys Tab Return
shot saved
backup=$(newest_backup)
sleep 1
cmp -s "$backup" "$account" || fail "the backup is not the account as it was saved"
saved=$(sha256sum <"$account")
(cd "$app" && wine tallyfold-cli.exe verify "CKdata/Backups/$(basename "$backup")") \
  >"$out/verify.txt" 2>&1 || fail "the backup does not verify: $(cat "$out/verify.txt")"
keys alt+F4
wait_for_exit

# Damaged outside the program: "Power Co" becomes "Pxwer Co".
printf 'x' | dd of="$account" bs=1 seek=$(( 256 + 28 + 1 )) conv=notrunc status=none
damaged=$(sha256sum <"$account")
[ "$damaged" != "$saved" ] || fail "the account was not damaged"
open_household
restore_first_backup damaged
wait_for_title "Tallyfold - [Household]"
[ "$(sha256sum <"$account")" = "$saved" ] || fail "Restore did not bring the account back as backed up"
shot restored-open
# For the open account the restore is one step: Ctrl+Z takes it back, Ctrl+Y does it again.
keys ctrl+z
[ "$(sha256sum <"$account")" = "$damaged" ] || fail "Ctrl+Z did not take the restore back"
keys ctrl+y
[ "$(sha256sum <"$account")" = "$saved" ] || fail "Ctrl+Y did not restore again"

# Delete Account: a last backup first, then the files are gone; Restore brings them back.
keys alt+f d
wait_for_window "Delete Existing Account" >/dev/null
keys Return
wait_for_window "Delete Account Verification" >/dev/null
keys alt+o   # OK deletes
wait_for_window "Account" >/dev/null
[ ! -f "$account" ] || fail "the account was not deleted"
keys Return   # Open Existing Account: the sample is the one left
wait_for_window "Open Existing Account" >/dev/null
keys Return
for _ in $(seq 100); do
  case "$(xdotool getwindowname "$window")" in "Tallyfold - ["*) break ;; esac
  sleep 0.2
done
shot deleted
restore_first_backup deleted
wait_for_title "Tallyfold - [Household]"
[ "$(sha256sum <"$account")" = "$saved" ] || fail "Restore did not bring the deleted account back"
shot restored
keys alt+F4
wait_for_exit
echo "e2e-backups: passed"
