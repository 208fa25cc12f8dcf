#!/bin/sh
# The whole test suite: the unit and end-to-end tests, then the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and every fuzz target on its corpus and a fixed run from a fixed
# seed. Any failure fails the run, and the same tree gives the same answer every time.
set -e
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD=${BUILD:-build}

# The tests' temporary files go into a folder of this run's own, which must be empty again at the
# end of each step: a test removes what it makes, also when it fails.
# Open to all and sticky, as /tmp is: the package test plays as another user from inside it.
BINORA_TMP=$(mktemp -d "${TMPDIR:-/tmp}/binora-run-XXXXXX")
chmod 1777 "$BINORA_TMP"
trap 'rm -rf "$BINORA_TMP"' EXIT
left_behind() {
  if [ -n "$(ls -A "$BINORA_TMP")" ]; then
    echo "$1 left these in the temporary folder:"; ls -A "$BINORA_TMP"; exit 1
  fi
}

echo "== tests"
TMPDIR="$BINORA_TMP" ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
left_behind "the tests"

if [ "${BINORA_QUICK:-0}" = "1" ]; then exit 0; fi

echo "== the browser build in Chromium"
make --no-print-directory web BUILD="$BUILD" JOBS="$JOBS"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
# Screenshots of a failing test's page go to build-web/test-failures/.
rm -rf build-web/test-failures
BUILD="$BUILD" node --test --test-concurrency=1 --test-reporter=tap tests/web/

echo "== tests under address and undefined-behaviour sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBINORA_SANITIZE=address -DBINORA_DESKTOP=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TMPDIR="$BINORA_TMP" ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE nosanitize
left_behind "the tests under the sanitizers"

echo "== fuzz targets: each on its committed corpus, then a fixed number of runs from seed 1"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DBINORA_SANITIZE=fuzz -DBINORA_FUZZ=ON -DBINORA_DESKTOP=OFF \
  -DBUILD_TESTING=OFF >/dev/null
fuzz_targets=$(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)
# shellcheck disable=SC2086  # one word a target
cmake --build build-fuzz -j "$JOBS" --target $fuzz_targets
# The runs of a target after its corpus, about ten seconds of one core each (the picture decoder is
# the slowest). The same seed and the same runs give the same inputs on the same tree, every time:
# the comparison-guided mutations are off (-use_cmp=0), as they feed on pointer values that differ
# from run to run, and so is the memory-watching thread (-rss_limit_mb=0; a malloc limit instead),
# whose allocations count against a run's and set off extra leak checks. Exploring with fresh seeds
# is `make fuzz-long`.
fuzz_runs() {
  case $1 in
    gif) echo 6000 ;;
    font_file) echo 120000 ;;
    *) echo 250000 ;;
  esac
}
status=0
pids=""
for target in build-fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work="build-fuzz/run-$name"
  rm -rf "$work" && mkdir -p "$work/found"
  # found/ takes what this run adds; the committed corpus is read, never written.
  ( cd "$work" && "../$(basename "$target")" -seed=1 -runs="$(fuzz_runs "$name")" -use_cmp=0 \
      -reload=0 -timeout=10 -rss_limit_mb=0 -malloc_limit_mb=1024 -max_len=4096 found "../../fuzz/corpus/$name" \
      > fuzz.log 2>&1 ) &
  pids="$pids $!:$name"
done
for entry in $pids; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    # The last status line: executions, coverage, corpus size.
    echo "fuzz $name: $(grep -E '^#[0-9]+' "build-fuzz/run-$name/fuzz.log" | tail -1 | sed 's/ exec\/s.*//')"
  else
    echo "fuzz $name: FAILED"; tail -40 "build-fuzz/run-$name/fuzz.log"
    for input in build-fuzz/run-"$name"/crash-* build-fuzz/run-"$name"/leak-* \
                 build-fuzz/run-"$name"/timeout-* build-fuzz/run-"$name"/oom-*; do
      [ -e "$input" ] && echo "fuzz $name: reproduce with: build-fuzz/${name}_fuzz $input"
    done
    status=1
  fi
done
exit $status
