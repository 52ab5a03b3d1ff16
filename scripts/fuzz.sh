#!/usr/bin/env bash
# Builds the fuzz targets with clang, then runs each for SECONDS (default 30) on a copy of its seed
# corpus under AddressSanitizer and UndefinedBehaviorSanitizer, one target per core at a time. Prints each target's rate, with
# libFuzzer's own last status line. Fails when any target crashes or finds a broken property; the
# input that did it is kept in build/fuzz/findings/<target>/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build/fuzz}
targets=(key_file code_decoding number registry_file)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESKARIN_FUZZ=ON -DVESKARIN_BUILD_WINDOWS=OFF -DVESKARIN_BUILD_BENCHMARKS=OFF \
  -DVESKARIN_BUILD_TESTS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1
# One target: SECONDS of libFuzzer on a copy of its seeds; its report goes to its log.
fuzz_one() {
  local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$build/fuzz_$target.log" 2>&1
}

# Each target is one process on one core: as many run at once as there are cores, each still for
# its whole SECONDS.
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-$(nproc)}" ]; do wait -n || true; done
  fuzz_one "$target" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/fuzz_$target.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | sed "s/^/fuzz_$target: /" || true
    echo "fuzz_$target: ${runs} runs in ${seconds} s, ${speed} exec/s, nothing found"
  else
    tail -n 40 "$log"
    speed=$(grep -oE 'exec/s: [0-9]+' "$log" | tail -n 1 || true)
    echo "fuzz_$target FAILED (${speed:-no rate}); the input is in $build/findings/$target/"
    failed+=("$target")
  fi
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
