#!/usr/bin/env bash
#   scripts/fuzz.sh [build]
# Builds the fuzz targets of the three file loaders and the three bank-file readers, replays the committed corpus through each,
# then fuzzes each for a bounded time (FUZZ_SECONDS, default 20). New inputs go to the build
# folder, not the repository; tests/fuzz/README.md says how to add them to the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
targets=(account_file options account_info ofx qif csv sidecar)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"
# "scripts/fuzz.sh build" only builds the targets (the test command does that beside the Wine
# tests).
[ "${1:-}" != build ] || exit 0

# A single allocation above the limit, a slow input or a leak is a failure like a crash.
options=(-malloc_limit_mb=16 -rss_limit_mb=1024 -timeout=10)
# The longest input: 64 KiB for the program's own files, 1 MiB for the bank statements a
# person downloads, which can be far larger than 64 KiB.
max_len_of() {
  case $1 in
    ofx | qif | csv) echo 1048576 ;;
    *) echo 65536 ;;
  esac
}
fuzz_target() {
  local target=$1
  local corpus=tests/fuzz/corpus/$target
  local work=build/fuzz/work/$target
  mkdir -p "$work"
  echo "== $target: replaying $(ls "$corpus" | wc -l) corpus inputs"
  "build/fuzz/tests/fuzz/${target}_fuzz" "${options[@]}" -max_len="$(max_len_of "$target")" \
    -runs=0 "$corpus"
  echo "== $target: fuzzing for ${seconds}s"
  "build/fuzz/tests/fuzz/${target}_fuzz" "${options[@]}" -max_len="$(max_len_of "$target")" \
    -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$work/" "$work" "$corpus" 2>&1 | tail -n 12
}

# One target on each core at a time, each for its full time; each target's report is printed
# whole, in the order of the list, once it is done.
lanes=$(nproc)
mkdir -p build/fuzz/work
failed=()
running=()
finish_oldest() {
  local target=${running[0]}
  running=("${running[@]:1}")
  if wait "${pids[$target]}"; then :; else failed+=("$target"); fi
  cat "build/fuzz/work/$target.log"
}
declare -A pids
for target in "${targets[@]}"; do
  [ ${#running[@]} -lt "$lanes" ] || finish_oldest
  fuzz_target "$target" >"build/fuzz/work/$target.log" 2>&1 &
  pids[$target]=$!
  running+=("$target")
done
while [ ${#running[@]} -gt 0 ]; do finish_oldest; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (the inputs are in build/fuzz/work)" >&2
  exit 1
fi
