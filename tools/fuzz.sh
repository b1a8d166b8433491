#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in build-fuzz and runs each for a bounded time, starting from the
# committed seeds in fuzz/corpus/. Fails on the first crash, leak, timeout or
# broken property; the input that did it is left in build-fuzz/artifacts/.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 60, all)
# The mutations follow VELKIN_FUZZ_SEED (default 1), so a failure in CI is
# found again by the same command. VELKIN_FUZZ_RUNS=N bounds each target by a
# number of inputs instead of by time, which makes a run repeatable on any
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state image sound_wav sound_ogg text rstr deck_import pairs deck_file)

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELKIN_FUZZ=ON -DVELKIN_SANITIZE=ON -DVELKIN_DESKTOP=OFF -DVELKIN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target $(printf 'fuzz_%s ' "${targets[@]}")

# A request for an impossible size (a length field read as -1, say) gets
# null, as from the C library, and the decoders must cope; sizes up to the
# 1 GB limit below are really allocated, and past it they fail the run.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks that may be suppressed: fuzz/lsan.supp (none of ours).
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
mkdir -p "$build/artifacts"
summary=()
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  log="$build/fuzz_$t.log"
  echo "== fuzz_$t: ${seconds}s"
  # New inputs go to the scratch corpus (the first folder), never into the
  # committed seeds. No single allocation may pass 1 GB: the largest
  # picture the game accepts decodes to 256 MB. The image target's refusals
  # print a line each: mute the target's stderr (libFuzzer and the
  # sanitizers keep their own).
  extra=()
  [ "$t" = image ] && extra+=(-close_fd_mask=2)
  [ -n "${VELKIN_FUZZ_RUNS:-}" ] && extra+=(-runs="$VELKIN_FUZZ_RUNS")
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20 \
      -seed="${VELKIN_FUZZ_SEED:-1}" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
      "${extra[@]}" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    summary+=("fuzz_$t: ${runs:-?} executions, no crash")
  else
    status=1
    summary+=("fuzz_$t: FAILED (see $log and $build/artifacts/)")
    tail -n 60 "$log"
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
