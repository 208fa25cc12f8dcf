#!/bin/sh
# The whole test suite: the unit and end-to-end tests, then the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short run of
# every fuzz target on top of its corpus. Any failure fails the run.
set -e
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD=${BUILD:-build}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

echo "== tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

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
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE nosanitize

echo "== fuzz targets, ${FUZZ_SECONDS} s each"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DBINORA_SANITIZE=fuzz -DBINORA_FUZZ=ON -DBINORA_DESKTOP=OFF \
  -DBUILD_TESTING=OFF >/dev/null
fuzz_targets=$(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)
# shellcheck disable=SC2086  # one word a target
cmake --build build-fuzz -j "$JOBS" --target $fuzz_targets
status=0
pids=""
for target in build-fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work="build-fuzz/run-$name"
  rm -rf "$work" && mkdir -p "$work/corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  ( cd "$work" && "../$(basename "$target")" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
      -rss_limit_mb=1024 corpus > fuzz.log 2>&1 ) &
  pids="$pids $!:$name"
done
for entry in $pids; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    # The last status line: executions, coverage, corpus size and speed.
    echo "fuzz $name: $(grep -E '^#[0-9]+' "build-fuzz/run-$name/fuzz.log" | tail -1)"
  else
    # The input that failed is kept in build-fuzz/run-NAME/ (crash-*, leak-*, timeout-*, oom-*).
    echo "fuzz $name: FAILED"; tail -40 "build-fuzz/run-$name/fuzz.log"; status=1
  fi
done
exit $status
