#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, ASan and UBSan (build-fuzz/) and
# runs each for SECONDS (default 60), one after the other, starting from the inputs kept in
# tests/fuzz/<name>/. Names after SECONDS pick targets (default: all); JOBS sets build jobs.
# Prints executions and findings per target; a finding is left in build-fuzz/findings/<name>/
# (to keep it, fix the fault and copy the input into tests/fuzz/<name>/). Exit 1 on findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh clang libfuzzer-14-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAPIAO_FUZZ=ON \
  "${launcher[@]}" >/dev/null
targets=("${@:2}")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build build-fuzz -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=suppressions=$PWD/tests/asan-suppressions.txt
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt
found=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  extra=()
  [ -f "tests/fuzz/$t.dict" ] && extra=(-dict="tests/fuzz/$t.dict")
  # tests/fuzz/<name>.options: further libFuzzer flags ("-flag=value") and sanitizer options
  # ("asan:name=value"), one a line; '#' lines say why.
  asan=$ASAN_OPTIONS
  if [ -f "tests/fuzz/$t.options" ]; then
    mapfile -t -O ${#extra[@]} extra < <(grep '^-' "tests/fuzz/$t.options")
    while read -r o; do asan+=":$o"; done < <(sed -n 's/^asan://p' "tests/fuzz/$t.options")
  fi
  log=build-fuzz/$t.log
  set +e
  ASAN_OPTIONS=$asan "build-fuzz/tests/fuzz/fuzz_$t" "$corpus" "tests/fuzz/$t" "${extra[@]}" \
    -max_total_time="$seconds" -timeout=60 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  n=$(find "$findings" -type f | wc -l)
  found=$((found + n))
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  printf '%-16s %12s executions %8s exec/s  %d findings\n' "$t" "${runs:-?}" "${rate:-?}" "$n"
  [ "$n" -eq 0 ] || grep -m3 -E 'ERROR|check failed|runtime error' "$log" | sed 's/^/    /'
done
[ "$found" -eq 0 ]
