#!/usr/bin/env bash
# How long the shipped Tallyfold.exe takes, under Wine, from a keystroke to the screen settling,
# on generated accounts of 100,000 and 1,000,000 records. Not a test: run by hand, never by the
# test command. Prints one table, each figure the median of RUNS runs.
#   bench/win32_latency.sh <mingw build folder> <native build folder>
# The native build provides tallyfold-make-peer-accounts (built here when it is missing).
# SIZES (default "100000 1000000"), RUNS (default 5) and WAIT_LIMIT (seconds an action may take
# before it counts as not settled, default 90) change what is measured; ONLY=reports times
# the Reports window alone (the account opened once, untimed) and prints its row. MODE=backups
# times, instead, the commits and the keys around an automatic backup (see the section below).
#
# Once the screen is still, the clock starts and xdotool sends the timed key. Meanwhile
# bench/screen_watch.py captures the whole display again and again (every 15 ms or so) and
# notes a checksum of each capture. The screen has settled when the action's result is there (a
# title, a window, the file saved) and two consecutive captures are equal and differ from the
# screen before the key. The figure is the time from the key to the first capture that shows
# the settled screen (with the caret on or off): the settle interval (the confirming capture
# and the wait for the caret) is left out.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <mingw build folder> <native build folder>" >&2; exit 2; }
native=$(cd "$2" && pwd)
sizes=${SIZES:-100000 1000000}
runs=${RUNS:-5}
wait_limit=${WAIT_LIMIT:-90}
only=${ONLY:-}
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1" latency win32-latency

generator="$native/bench/tallyfold-make-peer-accounts"
if [ ! -x "$generator" ]; then
  cmake --build "$native" --target tallyfold-make-peer-accounts >/dev/null
fi
account="$app/CKdata/CHECK1.CKB"
name="Household Checking"   # the generator's account name

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Condition checks for timed: each succeeds once the action's result is there.
title_is_account() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Tallyfold - [$name]" ]; }
window_shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxq "${2:-none}"; }
file_changed_from() { ! cmp -s "$account" "$1"; }
always() { :; }

# timed <condition...> -- <xdotool key arguments>: once the screen is still, sends the keys,
# waits for the condition and for the screen to settle, and prints the milliseconds from the
# key to the first of the two equal captures, or "-" when that did not come within WAIT_LIMIT
# seconds.
watch_log="$out/screen-watch.log"
timed() {
  local condition=() keys=() started before figure="" watcher
  while [ "$1" != "--" ]; do condition+=("$1"); shift; done
  shift
  keys=("$@")
  : >"$watch_log"
  python3 "$here/bench/screen_watch.py" "$watch_log" &
  watcher=$!
  # Still: every capture of the last 200 ms the same.
  for _ in $(seq 1000); do
    before=$(awk '{ time[NR] = $1; sum[NR] = $2 }
      END { if (NR < 2 || time[NR] - time[1] < 200) exit
            for (i = NR; i > 0 && time[NR] - time[i] <= 200; i--) if (sum[i] != sum[NR]) exit
            print sum[NR] }' "$watch_log")
    [ -n "$before" ] && break
    sleep 0.02
  done
  [ -n "$before" ] || fail "the screen never stopped changing"
  # The key waits, when asked, for a moment of its own (send_when names the check).
  local waiting_from
  waiting_from=$(now_ms)
  echo "$waiting_from" >"$out/key-ready"
  until "${send_when:-always}"; do
    [ $(( $(now_ms) - waiting_from )) -lt $(( wait_limit * 1000 )) ] || break
    sleep 0.01
  done
  started=$(now_ms)
  xdotool key --delay 0 "${keys[@]}"
  echo "$started" >"$out/key-sent"
  until "${condition[@]}"; do
    [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ] || break
    sleep 0.02
  done
  local met
  met=$(now_ms)
  local settled=""
  while [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ]; do
    # Two equal captures, both taken once the condition held, of a screen other than every
    # one before the key (the caret on and off): the screen has settled (the time of the
    # second is noted).
    settled=$(awk -v met="$met" -v started="$started" '
      $1 < started { before[$2] = 1; next }
      $2 == last && previous >= met && !($2 in before) { print $1; exit }
      { last = $2; previous = $1 }' "$watch_log")
    [ -n "$settled" ] && break
    sleep 0.05
  done
  if [ -n "$settled" ]; then
    # A caret blinks every half second: the settled screen is every picture shown in the
    # 600 ms after it settled, and the figure is the first capture after the key of one of them.
    while [ $(( $(now_ms) - settled )) -lt 650 ]; do sleep 0.05; done
    figure=$(awk -v settled="$settled" -v started="$started" '
      NR == FNR { if ($1 >= settled - 20 && $1 <= settled + 600) final[$2] = 1; next }
      $1 >= started && ($2 in final) { print $1 - started; exit }' "$watch_log" "$watch_log")
  fi
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  echo "${figure:--}"
}

# timed_to_final <condition...> -- <xdotool key arguments>: as timed, for a screen without a
# caret, whose result may be drawn in steps with pauses between them (Reports shows its
# window, then paints its chart for tens of milliseconds): the screen has settled when it has
# been still for 500 ms once the condition held, and the figure is the first capture after the
# key of that final picture.
timed_to_final() {
  local condition=() keys=() started before figure="" watcher
  while [ "$1" != "--" ]; do condition+=("$1"); shift; done
  shift
  keys=("$@")
  : >"$watch_log"
  python3 "$here/bench/screen_watch.py" "$watch_log" &
  watcher=$!
  for _ in $(seq 1000); do
    before=$(awk '{ time[NR] = $1; sum[NR] = $2 }
      END { if (NR < 2 || time[NR] - time[1] < 200) exit
            for (i = NR; i > 0 && time[NR] - time[i] <= 200; i--) if (sum[i] != sum[NR]) exit
            print sum[NR] }' "$watch_log")
    [ -n "$before" ] && break
    sleep 0.02
  done
  [ -n "$before" ] || fail "the screen never stopped changing"
  started=$(now_ms)
  xdotool key --delay 0 "${keys[@]}"
  until "${condition[@]}"; do
    [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ] || break
    sleep 0.02
  done
  local met final=""
  met=$(now_ms)
  while [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ]; do
    # The last capture, when every capture of the 500 ms before it, all after the condition
    # held, is the same picture and not the one before the key.
    final=$(awk -v met="$met" -v before="$before" '{ time[NR] = $1; sum[NR] = $2 }
      END { if (NR < 2 || time[NR] - met < 500 || sum[NR] == before) exit
            for (i = NR; i > 0 && time[NR] - time[i] <= 500; i--) if (sum[i] != sum[NR]) exit
            print sum[NR] }' "$watch_log")
    [ -n "$final" ] && break
    sleep 0.05
  done
  if [ -n "$final" ]; then
    figure=$(awk -v final="$final" -v started="$started" \
      '$1 >= started && $2 == final { print $1 - started; exit }' "$watch_log")
  fi
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  echo "${figure:--}"
}

# The median of the runs; a run that did not settle counts as the longest.
median() {
  local sorted middle
  sorted=$(printf '%s\n' "$@" | sed 's/^-$/999999999/' | sort -n)
  middle=$(sed -n "$(( ($# + 1) / 2 ))p" <<<"$sorted")
  if [ "$middle" = 999999999 ]; then echo "not settled after ${wait_limit} s"; else echo "$middle"; fi
}

# An OFX statement of 1,000 transactions after the account's last date, none of them in it;
# each run has its own identifiers and amounts.
write_statement() {
  local file=$1 run=$2
  python3 - "$file" "$run" <<'PY'
import datetime, sys
path, run = sys.argv[1], int(sys.argv[2])
lines = ['OFXHEADER:100', 'DATA:OFXSGML', 'VERSION:102', 'CHARSET:1252', '',
         '<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD',
         '<BANKACCTFROM><BANKID>1<ACCTID>55500011<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>']
day = datetime.date(2026, 1, 1)
for i in range(1000):
    date = day + datetime.timedelta(days=i // 40)
    cents = 500 + (i * 7919 + run * 131) % 20000
    kind, sign = ('CREDIT', '') if i % 2 else ('DEBIT', '-')
    lines.append('<STMTTRN><TRNTYPE>%s<DTPOSTED>%s120000<TRNAMT>%s%d.%02d<FITID>L%d-%d'
                 '<NAME>LATENCY PAYEE %d</STMTTRN>' % (kind, date.strftime('%Y%m%d'), sign,
                                                       cents // 100, cents % 100, run, i, i % 97))
lines += ['</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>']
open(path, 'w', newline='').write('\r\n'.join(lines) + '\r\n')
PY
}

# Starts the program on the account and opens it; prints the milliseconds from Return in the
# Open Existing Account dialog to the register painted.
open_timed() {
  start_program >/dev/null
  wait_for_intro
  keys o
  wait_for_window "Open Existing Account" >/dev/null
  sleep 0.5
  timed title_is_account -- Return
}

quit_program() {
  keys alt+F4
  wait_for_exit
}

# ---- MODE=backups: the keys around an automatic backup ---------------------------------------
# Each run starts the program afresh, so that its first commit is the first save since the
# account was opened, which starts a backup (the window looks for one every 2 s and runs it on
# a thread of its own); the second commit, within the hour, starts none. For each commit the
# key after it is timed too: "x" typed on the new row the commit moved to, sent, after the first
# commit, the moment the backup's first file appears in CKdata/Backups (so it comes while the
# backup copies the files). bench/backup_watch.py follows the backup from outside: its first
# file, its record (written once every copy was written and read back) and the program's
# thread count (up by one while the backup runs).
backups=$app/CKdata/Backups
backup_key=${BACKUP_KEY:-x}
backup_log=$out/backup-watch.log
# Started: the program has a thread more than before the commit, or the backup's first file
# is there.
backup_started() {
  [ "$(ls "/proc/$pid/task" 2>/dev/null | wc -l)" -gt "$threads_before" ] ||
    [ -n "$(ls -A "$backups" 2>/dev/null)" ]
}
# The milliseconds of the first line of the watcher's log with that event and value (any value
# when none is given), empty when there is none.
backup_event() {
  awk -v event="$1" -v value="$2" '$2 == event && $3 == value { print $1; exit }' "$backup_log"
}
# The start of the backup: its thread, or its first file when the thread was missed.
backup_started_at() {
  awk 'NR == 1 || ($2 == "threads" && !seen) { if ($2 == "threads") { threads = $3; seen = 1 }; next }
       ($2 == "threads" && $3 > threads) || ($2 == "files" && $3 > 0) { print $1; exit }' "$backup_log"
}
# The end of the backup: the thread count going down after the record was written.
backup_ended_at() {
  awk '$2 == "record" && $3 == 1 { recorded = 1 }
       $2 == "threads" { if (recorded && $3 < threads) { print $1; exit } threads = $3 }' "$backup_log"
}
wait_for_backup_end() {
  for _ in $(seq $(( wait_limit * 20 ))); do
    [ -n "$(backup_ended_at)" ] && return 0
    sleep 0.05
  done
  echo "the backup did not end within $wait_limit s" >&2
}
edit_row() {
  keys ctrl+End
  keys Up Tab Tab
  typed "Backup edit $1"
}
# One run: prints the two commits, the two keys after them, the backup's start, its record, its
# end and the first key (ms after the first commit's key), and where the first key fell:
# "copying", "checking" or "after" (the backup was over).
backup_run() {
  local run=$1 pid watcher first_commit second_commit first_key second_key commit_at key_at
  local started recorded ended phase threads_before ready_at
  rm -rf "$backups"
  start_program >/dev/null
  wait_for_intro
  keys o
  wait_for_window "Open Existing Account" >/dev/null
  sleep 0.5
  keys Return
  until title_is_account; do sleep 0.1; done
  sleep 1
  pid=$program
  threads_before=$(ls "/proc/$pid/task" | wc -l)
  python3 "$here/bench/backup_watch.py" "$backup_log" "$backups" "$pid" &
  watcher=$!
  edit_row "$run"
  cp "$account" "$out/before-commit.ckb"
  sleep "$(awk -v ms="$commit_delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
  first_commit=$(timed file_changed_from "$out/before-commit.ckb" -- Down)
  commit_at=$(cat "$out/key-sent")
  [ "$run" = 1 ] && shot "backup-commit-$size"
  if [ "$backup_key" = commit ]; then
    # The next edit typed at once (the backup must still be running when it is ready), then
    # its commit timed.
    xdotool key --delay 40 ctrl+End Up Tab Tab
    xdotool type --delay 20 "Backup edit $run during"
    cp "$account" "$out/before-commit.ckb"
    first_key=$(send_when=backup_started timed file_changed_from "$out/before-commit.ckb" -- Down)
  else
    first_key=$(send_when=backup_started timed always -- x)
  fi
  key_at=$(cat "$out/key-sent")
  ready_at=$(cat "$out/key-ready")
  [ "$run" = 1 ] && shot "backup-key-$size"
  wait_for_backup_end
  [ "$backup_key" = commit ] || keys Escape
  started=$(backup_started_at)
  recorded=$(backup_event record 1)
  ended=$(backup_ended_at)
  if [ -n "$recorded" ] && [ "$key_at" -lt "$recorded" ]; then phase=copying
  elif [ -n "$ended" ] && [ "$key_at" -lt "$ended" ]; then phase=checking
  else phase=after; fi
  edit_row "$run again"
  cp "$account" "$out/before-commit.ckb"
  second_commit=$(timed file_changed_from "$out/before-commit.ckb" -- Down)
  if [ "$backup_key" = commit ]; then
    second_key=$second_commit
  else
    second_key=$(timed always -- x)
    [ "$run" = 1 ] && shot "no-backup-key-$size"
    keys Escape
  fi
  sleep 2.5   # the window's next look for a backup: none is due
  [ "$(ls "$backups" | grep -ci '\.TFB$')" = 1 ] ||
    echo "run $run: the second commit started a backup too" >&2
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  quit_program
  echo "$first_commit $first_key $second_commit $second_key" \
    "$(( ${started:-$commit_at} - commit_at )) $(( ${recorded:-$commit_at} - commit_at ))" \
    "$(( ${ended:-$commit_at} - commit_at )) $(( key_at - commit_at )) $phase" \
    "$(( ready_at - commit_at ))"
}

if [ "${MODE:-register}" = backups ]; then
  declare -A backup_result
  for size in $sizes; do
    echo "== $size records, backups" >&2
    rm -rf "$app/CKdata"
    mkdir -p "$app/CKdata"
    "$generator" "$size" "$out/peer-$size" >/dev/null
    rm -f "$out/peer-$size.journal"
    mv "$out/peer-$size.CKB" "$account"
    columns=(commit key nocommit nokey started recorded ended keyat)
    declare -A values=()
    taken=0 attempts=0 commit_delay=0
    # A run whose key came after the backup had ended is taken again (up to twice as many).
    while [ "$taken" -lt "$runs" ] && [ "$attempts" -lt $(( 3 * runs )) ]; do
      attempts=$(( attempts + 1 ))
      line=$(backup_run "$attempts")
      echo "run $attempts: $line" >&2
      read -r -a fields <<<"$line"
      # The window looks for a backup every 2 s: the next commit is put off so that the
      # backup starts 100 ms after the key is ready to go (the phase of the last attempt).
      commit_delay=$(( ((commit_delay + fields[4] - fields[9] - 100) % 2000 + 2000) % 2000 ))
      [ "${fields[8]}" = after ] && continue
      taken=$(( taken + 1 ))
      for i in "${!columns[@]}"; do values[${columns[$i]}]+=" ${fields[$i]}"; done
      values[phase]+=" ${fields[8]}"
    done
    for column in "${columns[@]}"; do
      # shellcheck disable=SC2086
      backup_result[$column,$size]=$(median ${values[$column]:--})
    done
    backup_result[phase,$size]=$(tr ' ' '\n' <<<"${values[phase]:-}" | grep . | sort | uniq -c |
      awk 'NF { printf "%s%s %s", sep, $1, $2; sep = ", " }')
    rm -rf "$backups"
  done
  ms() { case $1 in *[!0-9]*) echo "$1" ;; *) echo "$1 ms" ;; esac; }
  header="| action |" rule="|---|"
  for size in $sizes; do
    header+=" $(sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$size") records |"
    rule+="---|"
  done
  echo "$header"
  echo "$rule"
  backup_row() {
    local label=$1 key=$2 line size
    line="| $label |"
    for size in $sizes; do
      if [ "$key" = phase ]; then line+=" ${backup_result[$key,$size]} |"
      else line+=" $(ms "${backup_result[$key,$size]}") |"; fi
    done
    echo "$line"
  }
  backup_row "commit, the first save since opening (starts a backup)" commit
  backup_row "commit, a later save (no backup)" nocommit
  if [ "$backup_key" = commit ]; then
    backup_row "the next commit, typed while the backup runs" key
  else
    backup_row "x typed after the first commit, the backup running" key
    backup_row "x typed after the later commit, no backup" nokey
  fi
  backup_row "the backup's first file, after the commit's key" started
  backup_row "its record (every copy written and read back)" recorded
  backup_row "its end (its thread gone)" ended
  backup_row "the timed $backup_key sent, after the commit's key" keyat
  backup_row "where the timed $backup_key fell" phase
  echo "screenshots in $out" >&2
  exit 0
fi

declare -A result
for size in $sizes; do
  echo "== $size records" >&2
  rm -rf "$app/CKdata"
  mkdir -p "$app/CKdata"
  "$generator" "$size" "$out/peer-$size" >/dev/null
  rm -f "$out/peer-$size.journal"
  mv "$out/peer-$size.CKB" "$account"

  if [ "$only" = reports ]; then
    open_timed >/dev/null
    sleep 1
  else
  # Open: a fresh start each run.
  values=()
  for run in $(seq "$runs"); do
    values+=("$(open_timed)")
    [ "$run" = "$runs" ] || quit_program
  done
  echo "open: ${values[*]}" >&2
  result[open,$size]=$(median "${values[@]}")
  shot "opened-$size"

  # Page Down from the first page and Ctrl+End from the first page, All view.
  keys alt+v a
  keys ctrl+Home
  values=()
  for run in $(seq "$runs"); do values+=("$(timed always -- Next)"); done
  echo "Page Down: ${values[*]}" >&2
  result[pagedown,$size]=$(median "${values[@]}")
  shot "page-down-$size"
  values=()
  for run in $(seq "$runs"); do
    keys ctrl+Home
    values+=("$(timed always -- ctrl+End)")
  done
  echo "Ctrl+End: ${values[*]}" >&2
  result[ctrlend,$size]=$(median "${values[@]}")
  shot "ctrl-end-$size"

  # Commit: the description of the transaction before the last typed anew, and Down, which
  # leaves the row and commits it; the save is part of it.
  values=()
  for run in $(seq "$runs"); do
    keys ctrl+End
    keys Up Tab Tab
    typed "Latency edit $run"
    cp "$account" "$out/before-commit.ckb"
    values+=("$(timed file_changed_from "$out/before-commit.ckb" -- Down)")
  done
  echo "commit: ${values[*]}" >&2
  result[commit,$size]=$(median "${values[@]}")
  shot "committed-$size"

  # Ctrl+Z: each takes back one of the commits above.
  values=()
  for run in $(seq "$runs"); do
    cp "$account" "$out/before-undo.ckb"
    values+=("$(timed file_changed_from "$out/before-undo.ckb" -- ctrl+z)")
  done
  echo "Ctrl+Z: ${values[*]}" >&2
  result[undo,$size]=$(median "${values[@]}")
  shot "undone-$size"

  # Import of 1,000 OFX transactions: the preview (Return on the file's path), the import
  # (Return on Import, to its message), and Ctrl+Z of it.
  previews=() applies=() undos=()
  for run in $(seq "$runs"); do
    statement="$app/statement-$run.ofx"
    write_statement "$statement" "$run"
    keys alt+f i
    chooser=$(wait_for_window "Import")
    sleep 0.5
    typed "$(winepath -w "$statement" 2>/dev/null)"
    previews+=("$(timed window_shown "Import" "$chooser" -- Return)")
    [ "$run" = 1 ] && shot "import-preview-$size"
    preview=$(wait_for_window "Import" "$chooser")
    applies+=("$(timed window_shown "Import" "$preview" -- Return)")
    [ "$run" = 1 ] && shot "import-applied-$size"
    keys Return
    wait_for_window_gone "Import"
    sleep 0.3
    cp "$account" "$out/before-undo.ckb"
    undos+=("$(timed file_changed_from "$out/before-undo.ckb" -- ctrl+z)")
    [ "$run" = 1 ] && shot "import-undone-$size"
  done
  echo "import: preview ${previews[*]}; apply ${applies[*]}; undo ${undos[*]}" >&2
  result[preview,$size]=$(median "${previews[@]}")
  result[apply,$size]=$(median "${applies[@]}")
  result[importundo,$size]=$(median "${undos[@]}")
  fi

  # Reports: View > Reports to the window with its balance chart drawn, the mouse in the
  # screen's corner (over the chart, it would draw the hover's date and balance as well).
  values=()
  xdotool mousemove 1023 767
  for run in $(seq "$runs"); do
    keys alt+v
    values+=("$(timed_to_final window_shown "Reports - $name" -- r)")
    [ "$run" = 1 ] && shot "reports-$size"
    keys Escape
    wait_for_window_gone "Reports - $name"
  done
  echo "Reports: ${values[*]}" >&2
  result[reports,$size]=$(median "${values[@]}")
  quit_program
done

ms() { case $1 in *[!0-9]*) echo "$1" ;; *) echo "$1 ms" ;; esac; }
header="| action |" rule="|---|"
for size in $sizes; do
  header+=" $(sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$size") records |"
  rule+="---|"
done
echo "$header"
echo "$rule"
row() {
  local label=$1; shift
  local line="| $label |" size key cell
  for size in $sizes; do
    cell=""
    for key in "$@"; do cell+="${cell:+ / }$(ms "${result[$key,$size]}")"; done
    line+=" $cell |"
  done
  echo "$line"
}
row "Reports, its balance chart drawn" reports
[ "$only" = reports ] && exit 0
row "open (Return on the account to the register painted)" open
row "Page Down / Ctrl+End, All view" pagedown ctrlend
row "commit an edited row" commit
row "Ctrl+Z" undo
row "Import of 1,000 OFX transactions: preview / apply / undo" preview apply importundo
echo "screenshots in $out" >&2
