#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ as libFuzzer programs (clang, with
# ASan and UBSan) into build-fuzz/ and runs them one after the other.
#   tools/fuzz.sh [TARGET|all] [SECONDS] [LIBFUZZER-OPTION...]
# TARGET is a name such as coordinate or png (default all); each runs for
# SECONDS (default 60). Options go to libFuzzer as they are, for example
# -runs=10000000 to stop after ten million executions.
# New inputs collect in build-fuzz/corpus/TARGET (the committed seeds are
# read, never written); a finding is saved in build-fuzz/findings/TARGET/
# and stops the script with the fuzzer's status.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift

all=()
for source in tests/fuzz/fuzz_*.cpp; do
  name=${source#tests/fuzz/fuzz_}
  all+=("${name%.cpp}")
done
if [ "$target" = all ]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "fuzz.sh: unknown target '$target'; targets: ${all[*]}" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
fi

bash tools/install-deps.sh
bash tools/install-deps.sh clang libclang-rt-dev

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORBELIA_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/logs
summary=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  log="build-fuzz/logs/$t.log"
  echo "== $t: $seconds s"
  status=0
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t/" "$@" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # -fork=N (with -ignore_crashes=1 to go on past a finding) prints no
  # final figures; its progress lines count the executions.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
  elapsed=$(sed -n 's/^INFO: exiting: [0-9]* time: \([0-9]*\)s$/\1/p; s/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  crashes=$(sed -n 's/.*oom\/timeout\/crash: [0-9]*\/[0-9]*\/\([0-9]*\) .*/\1/p' "$log" | tail -n 1)
  elapsed=${elapsed:-$seconds}
  [ "$elapsed" -gt 0 ] || elapsed=1
  line="$t: ${runs:-?} executions in $elapsed s"
  [ -n "${runs:-}" ] && line+=", $(( runs / elapsed )) exec/s"
  [ -n "${crashes:-}" ] && line+=", $crashes crashing inputs skipped"
  summary+=("$line")
  echo "$line"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $t found a fault (status $status); see $log and build-fuzz/findings/$t/" >&2
    exit "$status"
  fi
done
printf '%s\n' "${summary[@]}"
