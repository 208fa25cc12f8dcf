#!/bin/sh
# The long fuzz run, not part of `make test`: every fuzz target at once, one process each, for
# FUZZ_LONG_SECONDS (default one hour), each starting from its corpus in fuzz/corpus/NAME. A target
# that finds a fault keeps the input (build-fuzz-long/NAME/crash-*, leak-*, timeout-*, oom-*) and
# goes on fuzzing for the rest of its time. At the end only the inputs that reach code edges the
# kept corpus does not are merged into fuzz/corpus/NAME (the smallest first, so the corpus stays
# small), and two lines a target give its executions, coverage, new inputs and findings.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_LONG_SECONDS:-3600}
BUILD=${FUZZ_LONG_BUILD:-build-fuzz-long}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Inputs stay small, so that the kept corpus does too.
MAX_LEN=${FUZZ_LONG_MAX_LEN:-4096}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DBINORA_SANITIZE=fuzz -DBINORA_FUZZ=ON -DBINORA_DESKTOP=OFF \
  -DBUILD_TESTING=OFF >/dev/null
targets=$(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)
# shellcheck disable=SC2086  # one word a target
cmake --build "$BUILD" -j "$JOBS" --target $targets

# One target for the whole time: a run that stops at a finding is started again on its corpus.
fuzz_one() {
  name=$1
  work="$BUILD/$name"
  end=$(($(date +%s) + SECONDS_EACH))
  rm -rf "$work" && mkdir -p "$work/found"
  runs=0
  while :; do
    left=$((end - $(date +%s)))
    [ "$left" -gt 0 ] || break
    runs=$((runs + 1))
    # The new inputs go to found/; the kept corpus is read, never written, during the run.
    (cd "$work" && "../${name}_fuzz" -max_total_time="$left" -timeout=10 -rss_limit_mb=1024 \
      -max_len="$MAX_LEN" -print_final_stats=1 found "../../fuzz/corpus/$name" \
      >"run-$runs.log" 2>&1) || true
  done
  echo "$runs" >"$work/runs"
}

for t in $targets; do
  name=${t%_fuzz}
  mkdir -p "fuzz/corpus/$name"
  fuzz_one "$name" &
done
wait

echo "== long fuzz run, ${SECONDS_EACH} s a target"
for t in $targets; do
  name=${t%_fuzz}
  work="$BUILD/$name"
  execs=0
  for log in "$work"/run-*.log; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    execs=$((execs + ${n:-0}))
  done
  last=$(cat "$work"/run-*.log | grep -E '^#[0-9]+' | tail -1)
  before=$(find "fuzz/corpus/$name" -type f | wc -l)
  # Edges alone decide (no hit counts), so an input is kept only for code nothing kept reaches.
  (cd "$work" && "../${name}_fuzz" -merge=1 -use_counters=0 -max_len="$MAX_LEN" \
    "../../fuzz/corpus/$name" found >merge.log 2>&1)
  after=$(find "fuzz/corpus/$name" -type f | wc -l)
  findings=$(ls "$work" | grep -cE '^(crash|leak|timeout|oom)-' || true)
  echo "fuzz $name: $execs executions in $(cat "$work/runs") run(s); last status: $last"
  echo "fuzz $name: corpus $before -> $after inputs; findings: $findings (kept in $work)"
done
