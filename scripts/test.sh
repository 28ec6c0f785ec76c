#!/usr/bin/env bash
# Checks the includes against the layer table (docs/architecture.md), then builds Tallyfold
# natively and for Windows and runs every test: the native unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the Windows build of the same tests and of the Win32 and
# end-to-end tests under Wine, the fuzz targets of the file loaders over their corpus and for a
# short time each, a short benchmark run, and the release check.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step's name, and when the next one starts, how long it took; a summary at the end.
step_names=()
step_seconds=()
step_started=0
script_started=$SECONDS
end_step() {
  if [ ${#step_names[@]} -gt 0 ] && [ "$step_started" -ge 0 ]; then
    step_seconds+=($((SECONDS - step_started)))
    printf '== %s took %d s\n' "${step_names[-1]}" "${step_seconds[-1]}"
  fi
  step_started=-1
}
step() {
  end_step
  step_names+=("$*")
  step_started=$SECONDS
  printf '\n== %s\n' "$*"
}

step "Installing what is missing"
scripts/install-deps.sh test

# Every core the machine has (two at the least).
jobs=$(nproc)
[ "$jobs" -ge 2 ] || jobs=2

step "Layering check"
scripts/check_layers.sh

# The native build gives the command-line tool and the benchmarks. The tests are built once
# natively, with the sanitizers below, and once for Windows, optimised as the release is.
step "Native build (tallyfold-cli, the sample maker, the benchmarks)"
cmake --preset native
cmake --build --preset native -j "$jobs" --target tallyfold-cli tallyfold-make-sample \
  tallyfold-bench tallyfold-make-peer-accounts

step "Sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake --preset native-sanitize
cmake --build --preset native-sanitize -j "$jobs"

step "Native tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset native-sanitize -j "$jobs"

step "Windows build (the Wine prefixes are made meanwhile)"
# Configured as a release is (the sample account ending in the commit's month, no build path
# in the programs), so the release check below takes it as one of its two builds.
release_month=$(date -u -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)" +%Y-%m)
cmake --preset mingw -DTALLYFOLD_REPRODUCIBLE=ON -DTALLYFOLD_SAMPLE_END="$release_month"
# Making a Wine prefix is mostly waiting for Wine: it goes on beside the compiler.
(source scripts/wine-env.sh build/mingw null && source scripts/wine-env.sh build/mingw desktop) \
  >build/mingw/wine-prefixes.log 2>&1 &
making_prefixes=$!
cmake --build --preset mingw -j "$jobs"
wait "$making_prefixes" || { cat build/mingw/wine-prefixes.log; exit 1; }

step "Windows tests under Wine (the fuzz targets build meanwhile, at the lowest priority)"
source scripts/wine-env.sh build/mingw
# The tests leave a core idle most of the time: the fuzz targets' build takes what is left, in
# a process group of its own so that a failure here stops it.
mkdir -p build/fuzz
setsid nice -n 19 scripts/fuzz.sh build >build/fuzz/build.log 2>&1 &
fuzz_build=$!
trap 'kill -- -"$fuzz_build" 2>/dev/null || true; wine_cleanup' EXIT
# Twice as many at a time as there are cores: the end-to-end tests spend most of their time
# waiting for the screen.
ctest --preset mingw -j $((jobs * 2))
wait "$fuzz_build" || { cat build/fuzz/build.log; exit 1; }
trap wine_cleanup EXIT

step "Fuzzing the file loaders"
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh

step "Benchmark smoke run"
build/native/bench/tallyfold-bench --benchmark_filter=/1000/ --benchmark_min_time=0.05

# ---- The release: reproducible, and carrying the version ---------------------------------
# A Release build from a copy of the tree (about two minutes on two cores) gives the same zip
# as build/mingw; needs build/mingw's Wine prefix for tallyfold-cli.exe --version.
step "Release zip: two builds in two folders give the same bytes"
tests/release/release_check.sh

end_step
printf '\n== Step times\n'
for i in "${!step_names[@]}"; do
  printf '%6d s  %s\n' "${step_seconds[i]}" "${step_names[i]}"
done
printf '%6d s  in all\n' $((SECONDS - script_started))
printf '\n== All tests passed\n'
