#!/usr/bin/env bash
# Builds Tallyfold and starts it. Until the register window lands this starts the
# command-line tool, tallyfold-cli, on a generated sample household account:
#   scripts/run.sh             shows the sample account's register
#   scripts/run.sh ARGS...     runs tallyfold-cli with those arguments
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build >&2
cmake --preset native >/dev/null
cmake --build --preset native --target tallyfold-cli tallyfold-make-sample >/dev/null

sample=build/portable/CKdata/SAMPLE.CKB
if [ ! -f "$sample" ]; then
  mkdir -p "$(dirname "$sample")"
  build/native/tallyfold-make-sample "$sample"
fi
if [ $# -eq 0 ]; then
  set -- show "$sample"
  echo "Sample account: $sample (try: scripts/run.sh --help)" >&2
fi
exec build/native/tallyfold-cli "$@"
