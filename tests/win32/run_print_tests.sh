#!/usr/bin/env bash
# Printing for real: runs tallyfold-print-tests under Wine (null graphics driver, no display),
# which prints the register on a PostScript printer into files and writes beside each one what
# its pages must show; then turns every file into PNG pages and page texts with ghostscript
# and checks them. The files, pages and texts stay in <build>/print for a person to look at.
#   tests/win32/run_print_tests.sh <mingw build folder> <tallyfold-print-tests.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
program=$2
out="$build/print"
rm -rf "$out"
mkdir -p "$out"

fail() { echo "print-tests: $*" >&2; exit 1; }
command -v gs >/dev/null || fail "ghostscript (gs) is not installed: scripts/install-deps.sh test"

# A prefix of its own: its printer is seen by no other test.
source "$here/scripts/wine-env.sh" "$build" null print
unset DISPLAY
TALLYFOLD_PRINT_OUT="$out" timeout --kill-after=10 240 wine "$program" --gtest_brief=1 ||
  fail "the print tests failed (status $?)"

# Texts are compared with their runs of spaces squeezed to one. Ghostscript reads the space
# and the minus of the printer's fonts back as a no-break space and a soft hyphen.
page_text() { sed 's/\xc2\xa0/ /g; s/\xc2\xad/-/g' "$1" | tr -s ' \t' '  '; }

checked=0
for expect in "$out"/*.expect; do
  [ -e "$expect" ] || fail "no print run left its expectations in $out"
  name=$(basename "$expect" .expect)
  ps="$out/$name.ps"
  pages=$(sed -n 's/^pages //p' "$expect")
  if [ -z "$pages" ]; then
    # A run that must not have printed everything: whatever reached the file is checked.
    [ -f "$ps" ] || { echo "$name: nothing printed"; continue; }
  fi
  [ -f "$ps" ] || fail "$name: no PostScript file"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r100 -sOutputFile="$out/$name-%d.png" "$ps" ||
    fail "$name: ghostscript could not read the file"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile="$out/$name-%d.txt" "$ps"
  rendered=$(ls "$out/$name"-*.png 2>/dev/null | wc -l)
  if [ -n "$pages" ]; then
    [ "$rendered" = "$pages" ] || fail "$name: $rendered pages, not $pages"
  fi
  cat "$out/$name"-*.txt > "$out/$name-all.txt" 2>/dev/null || : > "$out/$name-all.txt"
  while IFS= read -r line; do
    kind=${line%% *}
    rest=${line#* }
    case "$kind" in
      pages) ;;
      title)
        grep -aqF "%%Title: $rest" "$ps" || fail "$name: the document is not named \"$rest\"" ;;
      has|lacks)
        page=${rest%% *}
        text=${rest#* }
        if [ "$page" = 0 ]; then file="$out/$name-all.txt"; else file="$out/$name-$page.txt"; fi
        # grep reads to the end: with -q it would stop at the first match and, under
        # pipefail, the writer's broken pipe would count as no match.
        if page_text "$file" | grep -F -- "$text" >/dev/null; then found=1; else found=0; fi
        if [ "$kind" = has ] && [ $found = 0 ]; then fail "$name: page $page does not show \"$text\""; fi
        if [ "$kind" = lacks ] && [ $found = 1 ]; then fail "$name: page $page shows \"$text\""; fi
        ;;
      greys)
        # Mean grey of two rectangles given as fractions of the page, each shrunk by a fifth
        # on every side so that its frame is left out.
        read -r page ax0 ay0 ax1 ay1 bx0 by0 bx1 by1 least <<<"$rest"
        png="$out/$name-$page.png"
        size=$(identify -format '%w %h' "$png")
        mean_grey() {
          awk -v w="${size% *}" -v h="${size#* }" -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" \
            'BEGIN { dx = (x1 - x0) / 5; dy = (y1 - y0) / 5;
                     left = int((x0 + dx) * w); top = int((y0 + dy) * h);
                     right = int((x1 - dx) * w); bottom = int((y1 - dy) * h);
                     if (right <= left) right = left + 1; if (bottom <= top) bottom = top + 1;
                     printf "%dx%d+%d+%d", right - left, bottom - top, left, top }' |
            xargs -I{} convert "$png" -crop {} +repage -format '%[fx:mean]' info:
        }
        first=$(mean_grey "$ax0" "$ay0" "$ax1" "$ay1")
        second=$(mean_grey "$bx0" "$by0" "$bx1" "$by1")
        awk -v a="$first" -v b="$second" -v least="$least" \
          'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d >= least) }' ||
          fail "$name: page $page prints two fills in greys $first and $second, less than $least apart"
        echo "$name: page $page fills in greys $first and $second"
        ;;
      *) fail "$name: unknown expectation: $line" ;;
    esac
    checked=$((checked + 1))
  done < "$expect"
  echo "$name: $rendered page(s) checked"
done
echo "print-tests: $checked checks passed; the pages are in $out"
