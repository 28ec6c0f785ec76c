#!/usr/bin/env bash
# How long the shipped Tallyfold.exe takes, under Wine, from a keystroke to the screen settling,
# on generated accounts of 100,000 and 1,000,000 records. Not a test: run by hand, never by the
# test command. Prints one table, each figure the median of RUNS runs.
#   bench/win32_latency.sh <mingw build folder> <native build folder>
# The native build provides tallyfold-make-peer-accounts (built here when it is missing).
# SIZES (default "100000 1000000"), RUNS (default 5) and WAIT_LIMIT (seconds an action may take
# before it counts as not settled, default 90) change what is measured; ONLY=reports times
# the Reports window alone (the account opened once, untimed) and prints its row.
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
  started=$(now_ms)
  xdotool key --delay 0 "${keys[@]}"
  until "${condition[@]}"; do
    [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ] || break
    sleep 0.02
  done
  local met
  met=$(now_ms)
  local settled=""
  while [ $(( $(now_ms) - started )) -lt $(( wait_limit * 1000 )) ]; do
    # Two equal captures, both taken once the condition held, of a screen other than the one
    # before the key: the screen has settled (the time of the second is noted).
    settled=$(awk -v met="$met" -v before="$before" -v started="$started" '
      $1 < started { next }
      $2 == last && previous >= met && $2 != before { print $1; exit }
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
