#!/usr/bin/env bash
# The shipped program as a person uses it: the portable folder copied to a fresh place,
# Tallyfold.exe started under Wine's virtual desktop on a private virtual X display, driven
# with real keystrokes, and checked through the files it writes and screenshots.
#   tests/e2e/run_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e e2e
[ -f "$app/CKdata/SAMPLE.CKB" ] || fail "the portable folder has no sample account"

# 1. First start: the intro screen; Quit. The options are written with their defaults.
start_program
[ -d "$app/CKdata" ] && [ -d "$app/CKoptions" ] || fail "CKdata and CKoptions were not created"
wait_for_intro
sleep 0.5
import -window root "$out/intro.png"

# A second copy, started from another folder, ends at once and creates nothing there.
second="$out/second"
mkdir -p "$second"
cp "$app/Tallyfold.exe" "$second/"
(cd "$second" && timeout 60 wine Tallyfold.exe) || fail "the second copy did not end with 0"
[ ! -e "$second/CKdata" ] || fail "the second copy created a data folder"

keys Escape
wait_for_exit
options="$app/CKoptions/Options.dta"
[ -f "$options" ] || fail "no Options.dta"
[ "$(stat -c %s "$options")" = 813 ] || fail "Options.dta is $(stat -c %s "$options") bytes, not 813"
head32=$(od -An -tx1 -N32 "$options" | tr -d ' \n')
# tag -3, date format 0, window states 1 and 1, left 0, top 0, width 800, height 600
expected=fdffffff''00000000''01000000''01000000''00000000''00000000''20030000''58020000
[ "$head32" = "$expected" ] || fail "Options.dta does not hold the defaults: $head32"

# 2. Second start: create an account through its three dialogs and type three transactions.
start_program
wait_for_intro
create_account "Household Checking" "1,000.00" "12/1/26"
typed "12/5/26"
keys Tab
typed "1014"  # a check number of four digits fits the Num field
keys Tab
typed "Electric company"
keys Tab
typed "84.37"
keys Return
typed "12/3/26"
keys Tab Tab
typed "Paycheck"
keys Tab Tab
typed "2,100"
keys Return
typed "12/8/26"
keys Tab
typed "102"
keys Tab
typed "Groceries"
keys Tab
typed "56.20"
keys Return
sleep 1
import -window root "$out/register.png"

# File > Account Info: Tab walks the seven fields and OK to Cancel, which Space presses; what
# was typed is not kept.
keys alt+f a
wait_for_window "Checking Account Info" >/dev/null
typed "First Bank"
keys Tab Tab Tab Tab Tab Tab Tab Tab
shot account-info-cancel 0.3
keys space
wait_for_window_gone "Checking Account Info"

# The About box through the menu's keys, and away with Escape.
keys alt+h
keys a
wait_for_window "About" >/dev/null
sleep 1
import -window root "$out/about.png"
keys Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || break; sleep 0.1; done
keys alt+F4
wait_for_exit

# What was typed is in the account file, in date order, with its running balances.
account="$app/CKdata/CHECK1.CKB"
[ -f "$account" ] || fail "no account file"
[ "$(stat -c %s "$account")" = $((128 * 5)) ] || fail "the account file is not a header and 4 records"
check_export() {
  (cd "$app" && wine tallyfold-cli.exe export CKdata/CHECK1.CKB --view all) >"$out/export.txt" ||
    fail "tallyfold-cli could not read the account"
  printf 'R\t12/01/26\t\tOPENING BALANCE\t\t1000.00\t1000.00\r\n\t12/03/26\t\tPaycheck\t\t2100.00\t3100.00\r\n\t12/05/26\t1014\tElectric company\t84.37\t\t3015.63\r\n\t12/08/26\t102\tGroceries\t56.20\t\t2959.43\r\n' >"$out/expected.txt"
  cmp -s "$out/export.txt" "$out/expected.txt" || {
    diff <(cat -A "$out/expected.txt") <(cat -A "$out/export.txt") >&2 || true
    fail "the account file does not hold what was typed"
  }
}
check_export
[ -f "$app/CKdata/CHECK1I.CKB" ] || fail "no information file beside the account"
(cd "$app" && wine tallyfold-cli.exe info CKdata/CHECK1.CKB) >"$out/info.txt" ||
  fail "tallyfold-cli could not read the information sheet"
grep -q "First Bank" "$out/info.txt" && fail "Cancel in Account Info kept what was typed"

# 3. Third start: the most recent account, renamed, shown in another date format.
start_program
wait_for_intro
keys r
wait_for_title "Tallyfold - [Household Checking]"
sleep 1
import -window root "$out/reopened.png"
keys alt+f
keys r
wait_for_window "Rename Account" >/dev/null
typed "Joint Checking"
keys Return
wait_for_title "Tallyfold - [Joint Checking]"
keys alt+o
keys d
keys Down Return
sleep 1
import -window root "$out/date-format.png"
keys alt+F4
wait_for_exit

check_export  # the export always writes MM/DD/YY, whatever the user's format
(cd "$app" && wine tallyfold-cli.exe check CKdata/CHECK1.CKB) >"$out/check.txt"
grep -q '^Account: Joint Checking' "$out/check.txt" || fail "the new name is not in the file"
format=$(od -An -tx1 -j4 -N1 "$app/CKoptions/Options.dta" | tr -d ' ')
[ "$format" = 01 ] || fail "the date format DD/MM/YY was not kept in the options ($format)"
rm -f "$out/probe.png"
echo "e2e passed; screenshots in $out: intro.png register.png account-info-cancel.png about.png reopened.png date-format.png"
