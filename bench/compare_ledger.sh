#!/usr/bin/env bash
# Compares tallyfold-cli with the plain-text accounting tools on one checking account of N
# transactions, written once as an account file and once as a journal by the same generator
# (tallyfold-make-peer-accounts, one seed). For each N it runs every command RUNS times as a
# whole process under /usr/bin/time -v, with standard output to /dev/null, and prints the
# median wall time, the median peak memory (maximum resident set size) and the ratios.
#
#   bench/compare_ledger.sh [BUILD_DIR]        (default build/native)
#   SIZES="100000 1000000" RUNS=5 bench/compare_ledger.sh
#
# It installs ledger, hledger and time from the distribution's packages when they are missing
# (apt-get, through sudo when not root), builds tallyfold-cli and the generator in BUILD_DIR,
# and writes its files to a temporary folder that it removes at the end. It is not part of the
# test command: at 1,000,000 transactions the two journal tools take minutes.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/native}"
sizes="${SIZES:-100000 1000000}"
runs="${RUNS:-5}"

need=()
command -v ledger >/dev/null || need+=(ledger)
command -v hledger >/dev/null || need+=(hledger)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -ne 0 ]; then
  echo "installing ${need[*]} ..." >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >&2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset native -S "$here" >&2
fi
cmake --build "$build" -j"$(nproc --ignore=1 2>/dev/null || echo 2)" \
  --target tallyfold-cli tallyfold-make-peer-accounts >&2
cli="$build/tallyfold-cli"
make_peer="$build/bench/tallyfold-make-peer-accounts"

work="$(mktemp -d "${TMPDIR:-/tmp}/tallyfold-compare.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Microseconds since the epoch, from the shell itself (no process is started to read it).
now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

# One run: prints "nanoseconds kibibytes". The wall time is taken around /usr/bin/time -v and
# the process it runs (time -v itself shows only hundredths of a second); the peak memory is
# time -v's maximum resident set size of the process.
measure_once() {
  local report="$work/time.txt"
  local start end
  start=$(now_us)
  /usr/bin/time -v -o "$report" "$@" >/dev/null 2>"$work/stderr.txt" || {
    echo "failed: $*" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  }
  end=$(now_us)
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
  echo "$(( (end - start) * 1000 )) $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

seconds() { awk -v ns="$1" 'BEGIN { printf "%.4f s", ns / 1e9 }'; }

mib() { awk -v kib="$1" 'BEGIN { printf "%.1f MiB", kib / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "tallyfold-cli against ledger $(ledger --version | head -1 | awk '{print $2}') and hledger $(hledger --version | awk '{print $2}' | tr -d ,)"
echo "machine: $(nproc) CPUs, $(uname -sr); median of $runs runs per command"

echo "Each round runs every command once, in turn, so that the other work on the machine falls"
echo "on all of them alike. \"net\" is a run's wall time less that of an empty process (true)"
echo "started the same way in the same round: what the command costs beyond /usr/bin/time and"
echo "the shell starting a process. The ratios are of the median net times."

declare -A show_ns show_kib file_bytes
for size in $sizes; do
  base="$work/peer-$size"
  "$make_peer" "$size" "$base"
  ckb="$base.CKB"
  journal="$base.journal"
  file_bytes[$size]=$(stat -c %s "$ckb")
  # Both files in the page cache before anything is timed.
  cat "$ckb" "$journal" >/dev/null

  # The tools must agree on the account before their times mean anything.
  tf_end=$("$cli" show "$ckb" --view all --tsv | tail -1 | cut -f7 | tr -d ,)
  ledger_end=$(ledger -f "$journal" balance Assets:Checking --flat --no-total | awk '{print $1}' | tr -d '$,')
  if [ "$tf_end" != "$ledger_end" ]; then
    echo "the two files disagree: tallyfold ends at $tf_end, ledger at $ledger_end" >&2
    exit 1
  fi

  echo
  echo "N = $size: account file $(mib $(( file_bytes[$size] / 1024 ))), journal $(mib $(( $(stat -c %s "$journal") / 1024 ))), ending balance $tf_end"
  names=(empty cat show check export ledger hledger)
  declare -A command=(
    [empty]="true"
    [cat]="cat $ckb"
    [show]="$cli show $ckb --view all"
    [check]="$cli check $ckb"
    [export]="$cli export $ckb --view all"
    [ledger]="ledger -f $journal register Assets:Checking"
    [hledger]="hledger -f $journal register Assets:Checking"
  )
  declare -A walls=() nets=() peaks=()
  for round in $(seq "$runs"); do
    declare -A wall=() peak=()
    for name in "${names[@]}"; do
      # shellcheck disable=SC2086  # the command words are split on purpose
      read -r wall[$name] peak[$name] < <(measure_once ${command[$name]})
    done
    for name in "${names[@]}"; do
      walls[$name]+="${wall[$name]} "
      nets[$name]+="$(( wall[$name] > wall[empty] ? wall[$name] - wall[empty] : 1000 )) "
      peaks[$name]+="${peak[$name]} "
    done
    echo "  round $round of $runs done" >&2
  done
  declare -A t=() net_of=() m=()
  for name in "${names[@]}"; do
    t[$name]=$(printf '%s\n' ${walls[$name]} | median)
    net_of[$name]=$(printf '%s\n' ${nets[$name]} | median)
    m[$name]=$(printf '%s\n' ${peaks[$name]} | median)
  done
  show_ns[$size]=${net_of[show]}
  show_kib[$size]=${m[show]}

  row() { printf '  %-50s %10s %10s %11s\n' "$1" "$(seconds "${t[$2]}")" "$(seconds "${net_of[$2]}")" "$(mib "${m[$2]}")"; }
  printf '  %-50s %10s %10s %11s\n' "command (median of $runs)" "wall" "net" "peak memory"
  row "true (an empty process)" empty
  row "cat FILE.CKB > /dev/null" cat
  row "tallyfold-cli show FILE.CKB --view all" show
  row "tallyfold-cli check FILE.CKB" check
  row "tallyfold-cli export FILE.CKB --view all" export
  row "ledger -f FILE.journal register Assets:Checking" ledger
  row "hledger -f FILE.journal register Assets:Checking" hledger
  echo "  ratios (net times):"
  echo "    ledger register / show:   $(ratio "${net_of[ledger]}" "${net_of[show]}") x the time (target at least 100)"
  echo "    hledger register / show:  $(ratio "${net_of[hledger]}" "${net_of[show]}") x the time (target at least 100)"
  echo "    show / ledger memory:     $(ratio "${m[show]}" "${m[ledger]}") (target at most 0.10)"
  echo "    show / hledger memory:    $(ratio "${m[show]}" "${m[hledger]}")"
  echo "    check / cat:              $(ratio "${net_of[check]}" "${net_of[cat]}") x the time (target at most 3)"
  echo "    export / cat:             $(ratio "${net_of[export]}" "${net_of[cat]}") x the time (target at most 5)"
  echo "  ratios (wall times, the harness included):"
  echo "    ledger register / show:   $(ratio "${t[ledger]}" "${t[show]}") x"
  echo "    hledger register / show:  $(ratio "${t[hledger]}" "${t[show]}") x"
  echo "    check / cat:              $(ratio "${t[check]}" "${t[cat]}") x"
  echo "    export / cat:             $(ratio "${t[export]}" "${t[cat]}") x"
done

set -- $sizes
if [ $# -ge 2 ]; then
  first=$1
  last=${!#}
  echo
  echo "growth from $first to $last transactions:"
  echo "  file:              $(ratio "${file_bytes[$last]}" "${file_bytes[$first]}") x"
  echo "  show peak memory:  $(ratio "${show_kib[$last]}" "${show_kib[$first]}") x (target: no faster than the file)"
  echo "  show net time:     $(ratio "${show_ns[$last]}" "${show_ns[$first]}") x"
fi
