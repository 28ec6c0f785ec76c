#!/usr/bin/env bash
# Kills a program that saves the account, its information file and the options over and over,
# at random moments of its saves, and checks every file after each kill (docs/reliability.md):
# natively with SIGKILL, then the Windows build under Wine with TerminateProcess. The saves are
# the edit and options saves themselves, then the program's commands run back and forth
# through the register and the dialogs: Undo and Redo, Import (and its Undo), Rename, the
# information sheet and Change Password, one run each.
#   scripts/power_loss.sh            # both
#   scripts/power_loss.sh native     # only the native runs
#   scripts/power_loss.sh wine       # only the runs under Wine
# POWER_LOSS_KILLS (default 1000) is the number of kills of each native run, POWER_LOSS_WINE_KILLS
# (default 300) that of each run under Wine, POWER_LOSS_SEED (default 1) the seed of the waits.
# A kill comes 0-30 ms after the saver is ready natively, 0-120 ms under Wine
# (POWER_LOSS_WINE_MAX_DELAY_US), where a save cycle takes several times longer.
# The harness is built from tools/power_loss on its own, with the repository's core.
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-all}
kills=${POWER_LOSS_KILLS:-1000}
wine_kills=${POWER_LOSS_WINE_KILLS:-300}
wine_delay=${POWER_LOSS_WINE_MAX_DELAY_US:-120000}
seed=${POWER_LOSS_SEED:-1}
targets=(--target tallyfold-power-saver --target tallyfold-power-loss)
commands=(undo import rename sheet password)

# Configures and builds the two programs in $1 (more cmake arguments after it); the compiler's
# output goes to $1/build.log and is shown only when the build fails.
build_harness() {
  local folder=$1
  shift
  mkdir -p "$folder"
  if ! { cmake -S tools/power_loss -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
         cmake --build "$folder" "${targets[@]}" -j 2; } >"$folder/build.log" 2>&1; then
    cat "$folder/build.log" >&2
    exit 1
  fi
}

if [ "$what" = all ] || [ "$what" = native ]; then
  build=build/power-loss
  build_harness "$build"
  harness=$build/tallyfold-power-loss

  echo "== native: the three saves in turn, $kills kills"
  "$harness" --kills "$kills" --seed "$seed" --folder "$build/work-all"
  offset=1
  for kind in account info options; do
    echo "== native: only the $kind file saved, $kills kills"
    "$harness" --kills "$kills" --seed $((seed + offset)) --kinds "$kind" --folder "$build/work-$kind"
    offset=$((offset + 1))
  done
  for command in "${commands[@]}"; do
    echo "== native: the $command command back and forth, $kills kills"
    "$harness" --kills "$kills" --seed $((seed + offset)) --command "$command" \
      --folder "$build/work-$command"
    offset=$((offset + 1))
  done

  # The check of the check: savers that write their files in place, without the temporary
  # file, must be caught, for the saves themselves and for a command's saves.
  for run in saves undo; do
    echo "== native: savers that write in place must fail the check ($run)"
    extra=()
    [ "$run" = saves ] || extra=(--command "$run")
    status=0
    "$harness" --kills 200 --seed "$seed" --saver-in-place yes "${extra[@]}" \
      --folder "$build/work-in-place-$run" >"$build/in-place-$run.txt" || status=$?
    if [ "$status" -ne 1 ]; then
      echo "the check did not report the savers that write in place (status $status)" >&2
      exit 1
    fi
    rm -rf "$build"/work-in-place-"$run"-failure-*
    grep -c '^FAILURE' "$build/in-place-$run.txt" | sed 's/^/failures found: /'
    tail -n 2 "$build/in-place-$run.txt"
  done
fi

if [ "$what" = all ] || [ "$what" = wine ]; then
  build=build/power-loss-mingw
  build_harness "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
  # shellcheck source=scripts/wine-env.sh
  source scripts/wine-env.sh "$build"
  trap wine_cleanup EXIT
  echo "== Wine: the three saves in turn, $wine_kills kills with TerminateProcess"
  (cd "$build" && wine ./tallyfold-power-loss.exe --kills "$wine_kills" --seed "$seed" \
    --max-delay-us "$wine_delay" --folder work-all)
  offset=1
  for command in "${commands[@]}"; do
    echo "== Wine: the $command command back and forth, $wine_kills kills with TerminateProcess"
    (cd "$build" && wine ./tallyfold-power-loss.exe --kills "$wine_kills" --seed $((seed + offset)) \
      --max-delay-us "$wine_delay" --command "$command" --folder "work-$command")
    offset=$((offset + 1))
  done
fi
