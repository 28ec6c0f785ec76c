#!/usr/bin/env bash
# View > Reports over the sample account: the window opens owned by the main window, each of
# its three pages is drawn (checked on the screen: the chart's line, the bars, the texts) and
# photographed, the arrow keys go from page to page, Down and Page Down scroll the Descriptions
# table, Ctrl+Tab goes on to the Balance page, a click on the register leaves the window in
# front and Esc closes it.
#   tests/e2e/reports_e2e.sh <mingw build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1" e2e-reports e2e-reports

# How many pixels of the window's picture have roughly that colour ("R,G,B").
count_colour() {
  convert "$1" -fuzz 12% -fill black -opaque "rgb($2)" -fill white +opaque black \
    -negate -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

start_program
wait_for_intro
keys o   # Open Existing Account: the sample is the one account
wait_for_window "Open Existing Account" >/dev/null
keys Return
sleep 1
title=$(xdotool getwindowname "$window")
case "$title" in "Tallyfold - ["*"]") ;; *) fail "the sample did not open: \"$title\"" ;; esac
name=${title#Tallyfold - [}
name=${name%]}

keys alt+v r
reports=$(wait_for_window "Reports - $name")
xdotool mousemove 520 400
sleep 1
for page in balance months descriptions; do
  shot "reports-$page" 0.8
  import -window "$reports" "$out/window-$page.png"
  case $page in
    balance) colour="0,84,166" ;;         # the balance line
    months) colour="196,62,52" ;;         # the payment bars
    descriptions) colour="196,62,52" ;;   # the payment bars
  esac
  n=$(count_colour "$out/window-$page.png" "$colour")
  [ "$n" -gt 300 ] || fail "the $page page shows $n pixels of its chart colour"
  # Text in the dialog font: dark pixels well beyond the frame's.
  dark=$(count_colour "$out/window-$page.png" "0,0,0")
  [ "$dark" -gt 500 ] || fail "the $page page shows $dark dark pixels of text"
  keys Right
done

# The Descriptions table is longer than the window: Down and Page Down scroll it, whatever
# control has the focus (here the tabs, then the Copy button).
import -window "$reports" "$out/table-before.png"
keys Down Next
xdotool key --delay 60 Tab Tab Tab Tab Tab Tab   # round to a button of the window
keys Next
shot reports-descriptions-scrolled 0.8
import -window "$reports" "$out/table-after.png"
moved=$(compare -metric AE "$out/table-before.png" "$out/table-after.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "${moved%.*}" -gt 2000 ] || fail "the Descriptions table did not scroll from the keyboard ($moved pixels changed)"

# Ctrl+Tab goes round to the Balance page; its labels are photographed.
keys ctrl+Tab
shot reports-balance-labels 0.8
n=$(count_colour "$(import -window "$reports" "$out/window-balance-again.png"; echo "$out/window-balance-again.png")" "0,84,166")
[ "$n" -gt 300 ] || fail "Ctrl+Tab did not bring the Balance page ($n pixels of its line)"

# A click on the register leaves the Reports window above the main window that owns it.
eval "$(xdotool getwindowgeometry --shell "$reports")"
reports_x=$X reports_y=$Y reports_w=$WIDTH reports_h=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$window")"
# Where the register shows beside the Reports window.
if [ "$X" -lt "$reports_x" ]; then click_x=$((X + 30)); else click_x=$((reports_x + reports_w + 30)); fi
[ "$click_x" -lt $((X + WIDTH)) ] || fail "the Reports window covers the whole main window"
xdotool mousemove "$click_x" $((Y + 200)) click 1
sleep 0.8
shot reports-after-click 0.5
# Where the two windows overlap, the Reports window's chart shows (its line is drawn there).
left=$(( X > reports_x ? X : reports_x ))
right=$(( X + WIDTH < reports_x + reports_w ? X + WIDTH : reports_x + reports_w ))
convert "$out/reports-after-click.png" -crop "$((right - left))x${reports_h}+${left}+${reports_y}" +repage "$out/front.png"
n=$(count_colour "$out/front.png" "0,84,166")
[ "$n" -gt 300 ] || fail "the Reports window went behind the main window when it was clicked ($n pixels of its line)"
xdotool mousemove $((reports_x + reports_w / 2)) $((reports_y + reports_h / 2)) click 1
sleep 0.5

keys Escape
wait_for_window_gone "Reports - $name"
keys alt+F4
wait_for_exit
echo "e2e-reports: passed"
