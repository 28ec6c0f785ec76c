#!/usr/bin/env bash
# View > Reports over the sample account: the window opens owned by the main window, each of
# its three pages is drawn (checked on the screen: the chart's line, the bars, the texts) and
# photographed, the arrow keys go from page to page and Esc closes the window.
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

keys Escape
wait_for_window_gone "Reports - $name"
keys alt+F4
wait_for_exit
echo "e2e-reports: passed"
