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

# The median of RUNS runs of wall time and of peak memory: "nanoseconds kibibytes".
measure() {
  local times=() sizes_kib=() line
  for _ in $(seq "$runs"); do
    line=$(measure_once "$@")
    times+=("${line% *}")
    sizes_kib+=("${line#* }")
  done
  local middle=$(( runs / 2 ))
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( middle + 1 ))p")
  m=$(printf '%s\n' "${sizes_kib[@]}" | sort -n | sed -n "$(( middle + 1 ))p")
  echo "$t $m"
}

seconds() { awk -v ns="$1" 'BEGIN { printf "%.4f s", ns / 1e9 }'; }
# A wall time less the cost of starting an empty process under the same harness (never below
# a microsecond): what the command itself costs.
net() { awk -v ns="$1" -v empty="$empty_ns" 'BEGIN { d = ns - empty; printf "%d", d < 1000 ? 1000 : d }'; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f MiB", kib / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "tallyfold-cli against ledger $(ledger --version | head -1 | awk '{print $2}') and hledger $(hledger --version | awk '{print $2}' | tr -d ,)"
echo "machine: $(nproc) CPUs, $(uname -sr); median of $runs runs per command"

# The harness's own cost: /usr/bin/time starting a process that does nothing.
read -r empty_ns _ < <(measure true)
echo "an empty process (true) under the harness: $(seconds "$empty_ns"); the net times below are"
echo "the wall times less this, and the ratios are of net times"

declare -A show_ns show_kib file_bytes
for n in $sizes; do
  base="$work/peer-$n"
  "$make_peer" "$n" "$base"
  ckb="$base.CKB"
  journal="$base.journal"
  file_bytes[$n]=$(stat -c %s "$ckb")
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
  echo "N = $n: account file $(mib $(( file_bytes[$n] / 1024 ))), journal $(mib $(( $(stat -c %s "$journal") / 1024 ))), ending balance $tf_end"
  read -r cat_ns cat_kib < <(measure cat "$ckb")
  read -r show_t show_m < <(measure "$cli" show "$ckb" --view all)
  read -r check_t check_m < <(measure "$cli" check "$ckb")
  read -r export_t export_m < <(measure "$cli" export "$ckb" --view all)
  read -r ledger_t ledger_m < <(measure ledger -f "$journal" register Assets:Checking)
  read -r hledger_t hledger_m < <(measure hledger -f "$journal" register Assets:Checking)
  show_ns[$n]=$show_t
  show_kib[$n]=$show_m

  row() { printf '  %-50s %10s %10s %11s\n' "$1" "$(seconds "$2")" "$(seconds "$(net "$2")")" "$(mib "$3")"; }
  printf '  %-50s %10s %10s %11s\n' "command" "wall" "net" "peak memory"
  row "cat FILE.CKB > /dev/null" "$cat_ns" "$cat_kib"
  row "tallyfold-cli show FILE.CKB --view all" "$show_t" "$show_m"
  row "tallyfold-cli check FILE.CKB" "$check_t" "$check_m"
  row "tallyfold-cli export FILE.CKB --view all" "$export_t" "$export_m"
  row "ledger -f FILE.journal register Assets:Checking" "$ledger_t" "$ledger_m"
  row "hledger -f FILE.journal register Assets:Checking" "$hledger_t" "$hledger_m"
  show_net=$(net "$show_t")
  cat_net=$(net "$cat_ns")
  echo "  ratios:"
  echo "    ledger register / show:   $(ratio "$(net "$ledger_t")" "$show_net") x the time (target at least 100)"
  echo "    hledger register / show:  $(ratio "$(net "$hledger_t")" "$show_net") x the time (target at least 100)"
  echo "    show / ledger memory:     $(ratio "$show_m" "$ledger_m") (target at most 0.10)"
  echo "    show / hledger memory:    $(ratio "$show_m" "$hledger_m")"
  echo "    check / cat:              $(ratio "$(net "$check_t")" "$cat_net") x the time (target at most 3)"
  echo "    export / cat:             $(ratio "$(net "$export_t")" "$cat_net") x the time (target at most 5)"
done

set -- $sizes
if [ $# -ge 2 ]; then
  first=$1
  last=${!#}
  echo
  echo "growth from $first to $last transactions:"
  echo "  file:              $(ratio "${file_bytes[$last]}" "${file_bytes[$first]}") x"
  echo "  show peak memory:  $(ratio "${show_kib[$last]}" "${show_kib[$first]}") x (target: no faster than the file)"
fi
