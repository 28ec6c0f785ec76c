#!/usr/bin/env bash
# scripts/check_layers.sh on a small tree with one include of each kind that breaks the layer
# table, and on the same tree with the breaks taken out: each break is reported at its line,
# the clean tree passes, and a tree the table does not describe never passes.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/layers.md" <<'TABLE'
Some text before the table.

```layers
1 low
2 middle
2 beside
3 top
```
TABLE
mkdir -p "$work/src/low" "$work/src/middle/win32" "$work/src/beside" "$work/src/top/win32"
printf '#include <string>\n' >"$work/src/low/base.h"
printf '#include "low/base.h"\n#include "middle/other.h"\n' >"$work/src/middle/thing.h"
printf '#include <cstdint>\n' >"$work/src/middle/other.h"
printf '#include "low/base.h"\n' >"$work/src/beside/near.h"
printf '#include <windows.h>\n#include "middle/win32/window.h"\n#include "low/base.h"\n' \
  >"$work/src/middle/win32/window.h"
printf '#include "middle/thing.h"\n#include "beside/near.h"\n#include "middle/win32/window.h"\n' \
  >"$work/src/top/win32/app.cpp"

expect_pass() {
  if ! out=$("$check" "$work/layers.md" "$work/src" 2>&1); then
    printf 'FAIL: the clean tree was refused:\n%s\n' "$out"
    exit 1
  fi
}
# The check fails, and its output holds each expected line.
expect_breaks() {
  local out status=0
  out=$("$check" "$work/layers.md" "$work/src" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    printf 'FAIL: the check passed:\n%s\n' "$out"
    exit 1
  fi
  local line
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$out"; then
      printf 'FAIL: missing line\n  %s\nin\n%s\n' "$line" "$out"
      exit 1
    fi
  done
}

expect_pass

printf '#include "middle/thing.h"\n' >>"$work/src/low/base.h"             # up
printf '#include "beside/near.h"\n' >>"$work/src/middle/other.h"          # sideways
printf '#include <Windows.h>\n' >>"$work/src/beside/near.h"               # Windows header
printf '#include "middle/win32/window.h"\n' >>"$work/src/beside/near.h"   # win32 path
printf '#include "near.h"\n' >>"$work/src/beside/near.h"                  # no folder
expect_breaks \
  "$work/src/low/base.h:2: includes \"middle/thing.h\" up: middle (rank 2) is above low (rank 1)" \
  "$work/src/middle/other.h:2: includes \"beside/near.h\" sideways: beside and middle are both rank 2" \
  "$work/src/beside/near.h:2: includes the Windows header <Windows.h> outside a win32/ folder" \
  "$work/src/beside/near.h:3: includes the win32 path \"middle/win32/window.h\" outside a win32/ folder" \
  "$work/src/beside/near.h:4: includes \"near.h\" without its folder (paths are written from src/)" \
  "check_layers: 6 breaks of the layer table (6 files, 16 includes read)"

# A folder the table does not list, both as a home and as a target, and a listed folder that
# src/ does not have.
rm -rf "$work/src"/*
mkdir -p "$work/src/low" "$work/src/other"
printf '#include "other/x.h"\n' >"$work/src/low/base.h"
printf '#include <string>\n' >"$work/src/other/x.h"
expect_breaks \
  "$work/src/low/base.h:1: includes \"other/x.h\" from folder \"other\", which the layer table does not list" \
  "$work/src/other/x.h:1: lies in folder \"other\", which the layer table does not list" \
  "$work/layers.md: the layer table lists \"top\", which $work/src/ does not have"

# A table that cannot be read is no pass.
printf 'no table here\n' >"$work/layers.md"
expect_breaks "$work/layers.md: no \`\`\`layers block of \"rank folder\" lines"

echo "check_layers_test: passed"
