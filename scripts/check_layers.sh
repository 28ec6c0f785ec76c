#!/usr/bin/env bash
# Checks every #include under src/ against the layer table of docs/architecture.md (its
# ```layers block of "rank folder" lines): a file includes its own folder and folders of a
# lower rank only, and only files in a win32/ folder include Windows headers or win32/ paths.
# Prints file:line and the reason for each include that breaks the table and fails.
# Usage: scripts/check_layers.sh [TABLE [SRC]]   (defaults: docs/architecture.md src)
set -euo pipefail
cd "$(dirname "$0")/.."

table=${1:-docs/architecture.md}
src=${2:-src}

[ -f "$table" ] || { echo "check_layers: no table file $table" >&2; exit 2; }
[ -d "$src" ] || { echo "check_layers: no source folder $src" >&2; exit 2; }

mapfile -t sources < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
[ "${#sources[@]}" -gt 0 ] || { echo "check_layers: no .h or .cpp files under $src/" >&2; exit 1; }

awk -v table="$table" -v src="$src" '
  BEGIN {
    in_block = 0
    while ((getline line < table) > 0) {
      if (line ~ /^```layers[ \t]*$/) { in_block = 1; continue }
      if (in_block && line ~ /^```/) { in_block = 0; continue }
      if (!in_block || line ~ /^[ \t]*$/) continue
      if (split(line, f, /[ \t]+/) != 2 || f[1] !~ /^[0-9]+$/) {
        printf "%s: the layer table has a line that is not \"rank folder\": %s\n", table, line
        bad++
        continue
      }
      rank[f[2]] = f[1] + 0
      folders++
    }
    close(table)
    if (folders == 0) {
      printf "%s: no ```layers block of \"rank folder\" lines\n", table
      exit 1
    }
    windows_header = "^(windows|win[a-z0-9]*|commctrl|commdlg|gdiplus|bcrypt|knownfolders|mmsystem|objidl|objbase|ole2|oleauto|shlobj|shellapi|shlwapi|shobjidl|uxtheme|dwmapi|richedit|ntstatus|winspool)\\.h$"
  }
  FNR == 1 {
    path = substr(FILENAME, length(src) + 2)
    n = split(path, part, "/")
    folder = (n > 1) ? part[1] : ""
    in_win32 = (path ~ /(^|\/)win32\//)
    seen[folder] = 1
    if (!(folder in rank)) {
      printf "%s:1: lies in folder \"%s\", which the layer table does not list\n", FILENAME, folder
      bad++
    }
    files++
  }
  /^[ \t]*#[ \t]*include[ \t]*</ {
    header = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*</, "", header)
    sub(/>.*/, "", header)
    if (!in_win32 && tolower(header) ~ windows_header) {
      printf "%s:%d: includes the Windows header <%s> outside a win32/ folder\n", FILENAME, FNR, header
      bad++
    }
    includes++
    next
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", target)
    sub(/".*/, "", target)
    includes++
    if (target !~ /\//) {
      printf "%s:%d: includes \"%s\" without its folder (paths are written from src/)\n", FILENAME, FNR, target
      bad++
      next
    }
    split(target, tpart, "/")
    to = tpart[1]
    if (!in_win32 && target ~ /(^|\/)win32\//) {
      printf "%s:%d: includes the win32 path \"%s\" outside a win32/ folder\n", FILENAME, FNR, target
      bad++
    }
    if (to == folder) next
    if (!(to in rank)) {
      printf "%s:%d: includes \"%s\" from folder \"%s\", which the layer table does not list\n", FILENAME, FNR, target, to
      bad++
    } else if (!(folder in rank)) {
      # The file itself was reported once, at its first line.
    } else if (rank[to] > rank[folder]) {
      printf "%s:%d: includes \"%s\" up: %s (rank %d) is above %s (rank %d)\n", FILENAME, FNR, target, to, rank[to], folder, rank[folder]
      bad++
    } else if (rank[to] == rank[folder]) {
      printf "%s:%d: includes \"%s\" sideways: %s and %s are both rank %d\n", FILENAME, FNR, target, to, folder, rank[to]
      bad++
    }
  }
  END {
    if (folders == 0) exit 1
    for (listed in rank) if (!(listed in seen)) {
      printf "%s: the layer table lists \"%s\", which %s/ does not have\n", table, listed, src
      bad++
    }
    if (files == 0 || includes == 0) {
      printf "check_layers: no files or no includes found under %s/\n", src
      exit 1
    }
    if (bad > 0) {
      printf "check_layers: %d breaks of the layer table (%d files, %d includes read)\n", bad, files, includes
      exit 1
    }
    printf "check_layers: %d files, %d includes, all within the layer table\n", files, includes
  }' "${sources[@]}"
