#!/usr/bin/env bash
# Builds the fuzz targets of the three file loaders and the three bank-file readers, replays the committed corpus through each,
# then fuzzes each for a bounded time (FUZZ_SECONDS, default 20). New inputs go to the build
# folder, not the repository; tests/fuzz/README.md says how to add them to the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
targets=(account_file options account_info ofx qif csv sidecar)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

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
for target in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$target
  work=build/fuzz/work/$target
  mkdir -p "$work"
  echo "== $target: replaying $(ls "$corpus" | wc -l) corpus inputs"
  "build/fuzz/tests/fuzz/${target}_fuzz" "${options[@]}" -max_len="$(max_len_of "$target")" \
    -runs=0 "$corpus"
  echo "== $target: fuzzing for ${seconds}s"
  "build/fuzz/tests/fuzz/${target}_fuzz" "${options[@]}" -max_len="$(max_len_of "$target")" \
    -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$work/" "$work" "$corpus" 2>&1 | tail -n 12
done
