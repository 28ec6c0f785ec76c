#!/usr/bin/env bash
# Balance Checkbook, Export, Find and password protection as a person uses them: the shipped
# Tallyfold.exe from a fresh copy of the portable folder under Wine's virtual desktop on a
# private virtual X display, driven with real keystrokes through its menus and dialogs, and
# checked through the texts of its message boxes, the files it writes and screenshots.
#   tests/e2e/features_e2e.sh <mingw build folder>
# Each journey is a function that starts the program, does its work and quits it; they share
# the account the first one types in, in the portable copy in <build>/e2e-features/Tallyfold.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-features e2e-features
began=$(date +%s)

window_text_exe="$build/e2e-window-text.exe"
[ -f "$window_text_exe" ] || fail "no e2e-window-text.exe in $build"
account="$app/CKdata/CHECK1.CKB"
options="$app/CKoptions/Options.dta"

# The texts of the visible window of that caption: the caption, then "id<tab>text" for each
# control, with line breaks written as \n.
window_texts() {
  (cd "$app" && wine "$window_text_exe" "$1" 10) 2>>"$out/window-text.log" ||
    fail "could not read the texts of the \"$1\" window"
}

# Waits for the next window of that caption and checks that one of its controls (65535 is a
# message box's text) says exactly the given text (line breaks as \n). Prints the window's id.
expect_text() {
  local caption=$1 control=$2 text=$3 previous=${4:-none} id texts
  # Command substitutions do not inherit -e: a failed wait must end the script here.
  id=$(wait_for_window "$caption" "$previous") || exit 1
  texts=$(window_texts "$caption") || exit 1
  grep -qxF "$control"$'\t'"$text" <<<"$texts" || {
    printf 'expected control %s to say: %s\nthe window says:\n%s\n' "$control" "$text" "$texts" >&2
    fail "the \"$caption\" window does not say what it should"
  }
  echo "$id"
}

# A message box of that caption and text; answered by the caller.
expect_message() { expect_text "$1" 65535 "$2" "${3:-none}"; }

open_most_recent() {
  start_program
  wait_for_intro
  keys r
  wait_for_title "Tallyfold - [$1]"
  sleep 0.5
}

quit_program() {
  keys alt+F4
  wait_for_exit
}

# The account's lines as the program's Export writes them, read by the shipped command-line tool.
cli_export() {
  (cd "$app" && wine tallyfold-cli.exe export CKdata/CHECK1.CKB "$@") ||
    fail "tallyfold-cli could not read the account"
}

# Fails unless the file holds exactly the bytes printf makes of the format.
expect_bytes() {
  local file=$1 format=$2
  printf "$format" >"$file.expected"
  cmp -s "$file" "$file.expected" || {
    diff <(cat -A "$file.expected") <(cat -A "$file") >&2 || true
    fail "$(basename "$file") does not hold the expected bytes"
  }
}

# Every transaction of the account below under View All: the two reconciled ones and the
# opening balance add up to 2,460.00, the statement balance it balances with.
all_lines='R\t11/30/26\t\tOPENING BALANCE\t\t1000.00\t1000.00\r\n'
all_lines+='R\t12/02/26\t201\tBookstore\t40.00\t\t960.00\r\n'
all_lines+='R\t12/04/26\t\tPaycheck\t\t1500.00\t2460.00\r\n'
all_lines+='\t12/09/26\t202\tElectric company\t84.37\t\t2375.63\r\n'
all_lines+='\t12/20/26\t203\tGroceries\t56.20\t\t2319.43\r\n'
all_lines+='\t01/05/27\t\tPaycheck\t\t1500.00\t3819.43\r\n'
# December under View Current: the reconciled ones folded into the opening balance.
december_lines='\t12/09/26\t202\tElectric company\t84.37\t\t2375.63\r\n'
december_lines+='\t12/20/26\t203\tGroceries\t56.20\t\t2319.43\r\n'

# The first start: create an account, show all transactions and type five, two of them marked
# R as the bank statement lists them.
journey_account() {
  start_program
  wait_for_intro
  create_account "Household Checking" "1,000.00" "11/30/26"
  keys alt+v a   # View > All: the opening balance and the blank row below it
  # Tab past an empty Deposit wraps to the R field of the same row; Down then saves the row.
  typed "12/2/26"; keys Tab; typed "201"; keys Tab; typed "Bookstore"; keys Tab
  typed "40.00"; keys Tab Tab; typed "r"; keys Down
  typed "12/4/26"; keys Tab Tab; typed "Paycheck"; keys Tab Tab
  typed "1,500.00"; keys Tab; typed "r"; keys Down
  typed "12/9/26"; keys Tab; typed "202"; keys Tab; typed "Electric company"; keys Tab
  typed "84.37"; keys Return
  typed "12/20/26"; keys Tab; typed "203"; keys Tab; typed "Groceries"; keys Tab
  typed "56.20"; keys Return
  typed "1/5/27"; keys Tab Tab; typed "Paycheck"; keys Tab Tab
  typed "1,500.00"; keys Return
  shot account 1
  quit_program
  cli_export --view all >"$out/account.txt"
  expect_bytes "$out/account.txt" "$all_lines"
}

# Edit > Balance Checkbook: not yet marked, a statement that balances, one that does not, and a
# statement balance that is no amount. The command only reports: the file stays as it was.
journey_balance() {
  open_most_recent "Household Checking"
  cp "$account" "$out/before-balance.CKB"
  local step
  keys alt+e b
  step=$(expect_message "Balance Checkbook" \
    'Have you typed the letter "R" beside each transaction that is listed on your bank statement?')
  shot balance-question 0.3
  keys n
  step=$(expect_message "Balance Checkbook" \
    'Select HELP for details on balancing your checking account.' "$step")
  keys Return
  wait_for_window_gone "Balance Checkbook"

  # The statement figure typed as the bank prints it, with its comma.
  keys alt+e b
  step=$(wait_for_window "Balance Checkbook")
  keys y
  step=$(expect_text "Balance Checkbook" 2501 \
    'Enter the current (ending) balance from your checking account bank statement.' "$step")
  keys ctrl+a
  typed "2,460.00"
  shot balance-dialog 0.3
  keys Return
  step=$(expect_message "Balance Checkbook" 'Your account balanced.' "$step")
  shot balanced 0.3
  keys Return
  wait_for_window_gone "Balance Checkbook"

  # 60.00 less than the reconciled total; a letter in the figure first.
  keys alt+e b
  step=$(wait_for_window "Balance Checkbook")
  keys y
  step=$(wait_for_window "Balance Checkbook" "$step")
  keys ctrl+a
  typed "2,4o0.00"
  keys Return
  expect_message "Amount Error" 'Enter a valid amount in the following\nformat 0,000,000.00.' >/dev/null
  shot amount-error 0.3
  keys Return
  wait_for_window_gone "Amount Error"
  keys ctrl+a
  typed "2,400.00"
  keys Return
  step=$(expect_message "Balance Checkbook" \
    'Your account did not balance.\nThe difference is $  -60.00.' "$step")
  shot not-balanced 0.3
  keys Return
  wait_for_window_gone "Balance Checkbook"
  quit_program
  cmp -s "$account" "$out/before-balance.CKB" || fail "Balance Checkbook changed the account file"
}

# File > Export Account Data: December in the user's DD/MM/YY format under View Current to a
# file named in the Save-As dialog, then every transaction under View All to a name typed
# without its extension. The lines always carry MM/DD/YY dates.
journey_export() {
  open_most_recent "Household Checking"
  keys alt+o d Down Return   # Options > Date Format > DD/MM/YY
  local step
  keys alt+f e
  step=$(expect_text "Export Range" 2504 "Export Range")
  keys alt+r Tab   # Range, then its From box
  keys ctrl+a
  typed "01/12/26"
  keys Tab ctrl+a
  typed "31/12/26"
  shot export-range 0.3
  keys Return
  step=$(wait_for_window "Save Export File")
  shot save-as 0.5
  keys ctrl+a
  typed "december.txt"
  keys Return
  wait_for_window_gone "Save Export File"
  [ -f "$app/CKdata/december.txt" ] || fail "no december.txt in the data folder"
  cp "$app/CKdata/december.txt" "$out/december.txt"
  expect_bytes "$out/december.txt" "$december_lines"

  # A range with no transactions in it: the message, and no Save-As dialog.
  keys alt+f e
  wait_for_window "Export Range" >/dev/null
  keys alt+r Tab ctrl+a
  typed "01/02/27"
  keys Tab ctrl+a
  typed "28/02/27"
  keys Return
  expect_message "Export Range" 'There is no data within this date range to export.' >/dev/null
  keys Return
  wait_for_window_gone "Export Range"
  xdotool search --onlyvisible --name '^Save Export File$' >/dev/null 2>&1 &&
    fail "the Save-As dialog opened for an empty range"

  # Everything under View All, to a name without its extension; then once more over
  # december.txt, which the Save-As dialog asks about before it is replaced.
  keys alt+v a
  keys alt+f e
  wait_for_window "Export Range" >/dev/null
  keys Return   # All, as the dialog opens
  wait_for_window "Save Export File" >/dev/null
  keys ctrl+a
  typed "everything"
  keys Return
  wait_for_window_gone "Save Export File"
  [ -f "$app/CKdata/everything.txt" ] || fail "the name typed without an extension did not get .txt"
  cp "$app/CKdata/everything.txt" "$out/everything.txt"
  expect_bytes "$out/everything.txt" "$all_lines"
  shot exported 0.3

  keys alt+f e
  wait_for_window "Export Range" >/dev/null
  keys Return
  step=$(wait_for_window "Save Export File")
  keys ctrl+a
  typed "december"
  keys Return
  wait_for_window "Save Export File" "$step" >/dev/null
  shot overwrite 0.3
  keys y
  wait_for_window_gone "Save Export File"
  cp "$app/CKdata/december.txt" "$out/replaced.txt"
  expect_bytes "$out/replaced.txt" "$all_lines"

  keys alt+o d Return   # back to MM/DD/YY
  quit_program
}

# Options > Password Protect: create a password; the next start asks for it (a wrong one, Quit;
# a wrong one, Retry, the right one); change it; remove it; the start after that asks nothing.
# Options.dta only ever holds a digest.
journey_password() {
  open_most_recent "Household Checking"
  local step
  keys alt+o p Return   # Create Password...
  step=$(expect_text "Create Password" 2500 "Enter Password:")
  keys Return   # nothing typed
  expect_message "Password Error" 'Your password needs to be between 1 to 8 characters long.' >/dev/null
  keys Return
  wait_for_window_gone "Password Error"
  typed "s3cret"
  shot create-password 0.3
  keys Return
  step=$(expect_text "Confirm Password" 2500 "Re-enter Password:")
  typed "s3cret"
  keys Return
  expect_message "Password Set" \
    'Your password has been set. If you forget your password,\nyou can reset it by reinstalling Tallyfold.' >/dev/null
  shot password-set 0.3
  keys Return
  wait_for_window_gone "Password Set"
  quit_program
  expect_digest_only "s3cret"
  local first_digest=$(od -An -tx1 -j813 "$options" | tr -d ' \n')

  # The command-line tool asks for the password too.
  (cd "$app" && echo guess | wine tallyfold-cli.exe check CKdata/CHECK1.CKB --password-stdin) \
    >/dev/null 2>&1 && fail "tallyfold-cli read the account with a wrong password"
  (cd "$app" && echo s3cret | wine tallyfold-cli.exe check CKdata/CHECK1.CKB --password-stdin) \
    >/dev/null 2>&1 || fail "tallyfold-cli did not take the right password"

  # Cancel goes back to the intro screen; a wrong password, then Quit: the program ends.
  start_program
  wait_for_intro
  keys r
  expect_text "Password" 2500 "Enter Password:" >/dev/null
  keys Escape
  wait_for_window_gone "Password"
  wait_for_intro
  keys r
  wait_for_window "Password" >/dev/null
  typed "guess"
  keys Return
  expect_text "Password Incorrect" 2500 "The password you entered is not correct." >/dev/null
  keys alt+q
  wait_for_exit

  # A wrong password, Retry, the right one: the account opens.
  start_program
  wait_for_intro
  keys r
  step=$(expect_text "Password" 2500 "Enter Password:")
  shot password-prompt 0.3
  typed "S3cret"   # only the case of one letter differs
  keys Return
  wait_for_window "Password Incorrect" >/dev/null
  shot password-incorrect 0.3
  keys Return   # Retry
  wait_for_window "Password" "$step" >/dev/null
  typed "s3cret"
  keys Return
  wait_for_title "Tallyfold - [Household Checking]"
  shot password-opened 0.5

  # Change it: a wrong old one first, Retry; the old one, the new one twice.
  keys alt+o p Down Return   # Change Password...
  step=$(wait_for_window "Change Password")
  typed "guess"
  keys Tab
  typed "n3wpass"
  keys Return
  expect_message "Password Incorrect" 'The old password you entered is not correct.' >/dev/null
  keys r   # Retry: the boxes hold what was typed, the old one selected
  wait_for_window "Change Password" "$step" >/dev/null
  typed "s3cret"
  keys Tab
  typed "n3wpass"
  shot change-password 0.3
  keys Return
  expect_text "Confirm New Password" 2500 "Re-enter New Password:" >/dev/null
  typed "n3wpass"
  keys Return
  expect_message "New Password Set" \
    'Your new password has been set. If you forget your password,\nyou can reset it by reinstalling Tallyfold.' >/dev/null
  keys Return
  wait_for_window_gone "New Password Set"
  sleep 0.5
  expect_digest_only "s3cret"
  expect_digest_only "n3wpass"
  [ "$(od -An -tx1 -j813 "$options" | tr -d ' \n')" != "$first_digest" ] ||
    fail "changing the password did not change the stored digest"

  # Remove it: the password, then Yes.
  keys alt+o p Down Down Return   # Remove Password...
  expect_text "Remove Password" 2500 \
    "To remove password protection, enter your password:" >/dev/null
  typed "n3wpass"
  keys Return
  step=$(expect_message "Remove Password" 'Are you sure you want to remove password protection?')
  keys y
  expect_message "Remove Password" 'Password protection has been removed.' "$step" >/dev/null
  shot password-removed 0.3
  keys Return
  wait_for_window_gone "Remove Password"
  quit_program
  [ "$(stat -c %s "$options")" = 813 ] || fail "Options.dta still holds a password digest"

  # No password: the most recent account opens at once.
  open_most_recent "Household Checking"
  xdotool search --onlyvisible --name '^Password$' >/dev/null 2>&1 &&
    fail "the program asked for a password after it was removed"
  quit_program
}

# Options.dta holds the options record and the digest block after it, and not the password's
# characters anywhere (not in the old 9-byte password field either).
expect_digest_only() {
  [ "$(stat -c %s "$options")" = 889 ] ||
    fail "Options.dta is $(stat -c %s "$options") bytes, not 813 + a 76-byte digest block"
  [ "$(dd if="$options" bs=1 skip=813 count=13 status=none)" = "PBKDF2-SHA256" ] ||
    fail "Options.dta holds no PBKDF2-SHA256 digest block"
  [ "$(od -An -tx1 -j804 -N9 "$options" | tr -d ' \n')" = 000000000000000000 ] ||
    fail "the old password field of Options.dta is not empty"
  if grep -qaF "$1" "$options"; then fail "Options.dta holds the password \"$1\" as text"; fi
}

# The account journey comes first; each later one opens that account with open_most_recent,
# leaves it with quit_program and leaves the date format at MM/DD/YY and no password set.
# The row whose description shows selected text, or -1: the first characters of each row's
# description cell are looked at for the blue of a selection (rows are 24 pixels apart, the
# first 78 below the window's top edge).
selected_row() {
  # xwininfo, since xdotool doubles the offset of the desktop's child windows.
  local info X Y
  info=$(xwininfo -id "$window")
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  import -window root "$out/probe.png"
  convert "$out/probe.png" -crop "12x$((19 * 24))+$((X + 140))+$((Y + 72))" +repage -depth 8 txt:- |
    awk -F'[(),: ]+' 'NR > 1 && $3 < 120 && $5 > 200 { blue[int($2 / 24)]++ }
      END { for (row = 0; row < 19; row++) if (blue[row] > 20) { print row; exit } print -1 }'
}

# Edit > Find in View All: "paycheck" twice, the selection moving from one Paycheck to the
# other and wrapping back; a word found nowhere; opening a menu closes the dialog.
journey_find() {
  open_most_recent "Household Checking"
  keys alt+v a
  keys ctrl+f
  local find rows=() row
  find=$(wait_for_window "Find") || exit 1
  typed "paycheck"
  keys Return
  shot find-first
  rows+=("$(selected_row)")
  # Find again brings the open dialog forward with the found text; Enter is Find Next.
  keys ctrl+f
  [ "$(xdotool search --onlyvisible --name '^Find$' | head -1)" = "$find" ] ||
    fail "Find opened a second dialog"
  keys Return
  rows+=("$(selected_row)")
  shot find-second
  # The dialog stays in view over the register: a click on its Find Next button.
  local info
  info=$(xwininfo -id "$find")
  xdotool mousemove "$(( $(awk '/Absolute upper-left X/ { print $4 }' <<<"$info") + 313 ))" \
    "$(( $(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info") + 42 ))" click 1
  sleep 0.8
  rows+=("$(selected_row)")
  echo "find: selected rows ${rows[*]}"
  # The two Paycheck rows of View All are 2 (12/04/26) and 5 (01/05/27).
  [ "${rows[0]}" != "${rows[1]}" ] || fail "Find Next did not move the selection (${rows[*]})"
  [ "${rows[2]}" = "${rows[0]}" ] || fail "Find Next did not wrap to the first match (${rows[*]})"
  for row in "${rows[@]}"; do
    [ "$row" = 2 ] || [ "$row" = 5 ] || fail "Find selected row $row, not a Paycheck (${rows[*]})"
  done

  # Opening a menu closes the dialog.
  keys alt+e
  wait_for_window_gone "Find"
  keys Escape Escape

  keys ctrl+f
  find=$(wait_for_window "Find") || exit 1
  keys ctrl+a
  typed "plumber"
  keys Return
  expect_message "Tallyfold" 'Cannot find "plumber"' >/dev/null
  shot find-not-found
  keys Return
  keys Escape   # the dialog has the focus again: Cancel
  wait_for_window_gone "Find"
  quit_program
}

# Enter in the two delete confirmations keeps the data: Delete Transaction answers No, Delete
# Account Verification presses Cancel. F1 with no browser to open the help page names it.
journey_safe_defaults() {
  # None of winebrowser's browsers is there, whatever this machine has installed.
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d tallyfold-e2e-no-browser /f \
    >/dev/null 2>&1 || fail "could not set winebrowser's browsers"
  open_most_recent "Household Checking"
  local before sample
  before=$(sha256sum <"$account")
  sample=$(sha256sum <"$app/CKdata/SAMPLE.CKB")
  keys alt+e d   # Edit > Delete Transaction
  expect_message "Delete Transaction" "Are you sure?" >/dev/null
  keys Return
  wait_for_window_gone "Delete Transaction"

  keys alt+f d   # File > Delete Existing Account, the first account
  wait_for_window "Delete Existing Account" >/dev/null
  keys Return
  expect_text "Delete Account Verification" 2502 "Deletion of this account is permanent." >/dev/null
  shot delete-verification 0.3
  keys Return
  wait_for_window_gone "Delete Account Verification"
  [ "$(sha256sum <"$account")" = "$before" ] && [ -f "$app/CKdata/SAMPLE.CKB" ] &&
    [ "$(sha256sum <"$app/CKdata/SAMPLE.CKB")" = "$sample" ] ||
    fail "Enter in a delete confirmation deleted something"

  keys F1
  expect_message "Tallyfold Help" \
    "Tallyfold could not open its help page $app/help/index.html. Open it in a web browser." \
    >/dev/null
  shot help-not-opened 0.3
  keys Return
  wait_for_window_gone "Tallyfold Help"
  quit_program
  wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1 || true
}

journey_account
journey_balance
journey_export
journey_find
journey_safe_defaults
journey_password
echo "e2e-features passed in $(( $(date +%s) - began )) s; screenshots in $out"
