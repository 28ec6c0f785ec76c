#!/usr/bin/env bash
# Checks the includes against the layer table (docs/architecture.md), then builds Tallyfold
# natively and for Windows and runs every test: the native unit tests, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build of the
# tests under Wine (no display needed), the fuzz targets of the file loaders over their corpus
# and for a short time each, and a short benchmark run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

# Every core the machine has (two at the least).
jobs=$(nproc)
[ "$jobs" -ge 2 ] || jobs=2

step() { printf '\n== %s\n' "$*"; }

step "Layering check"
scripts/check_layers.sh

step "Native build and tests"
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native

step "Native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset native-sanitize
cmake --build --preset native-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset native-sanitize

step "Windows build and tests under Wine"
cmake --preset mingw
cmake --build --preset mingw -j "$jobs"
source scripts/wine-env.sh build/mingw
trap wine_cleanup EXIT
ctest --preset mingw

step "Fuzzing the file loaders"
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh

step "Benchmark smoke run"
build/native/bench/tallyfold-bench --benchmark_filter=/1000/ --benchmark_min_time=0.05

# ---- The release: reproducible, and carrying the version ---------------------------------
# Two Release builds of the two programs from two copies of the tree (about two minutes each
# on two cores); needs build/mingw's Wine prefix for tallyfold-cli.exe --version.
step "Release zip: two builds in two folders give the same bytes"
tests/release/release_check.sh

step "All tests passed"
