#!/usr/bin/env bash
# Builds the view codec's fuzz target (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for a bounded time, starting from the
# committed seed corpus in tests/fuzz/corpus, with a fixed seed: every run tries the same inputs
# in the same order (a faster machine tries more of them), so the suite does not pass or fail by
# chance. An input that once found a fault joins the corpus and is tried every time. It runs on a scratch copy of the corpus, so the
# tree stays as it is. Fails on any crash, leak, undefined behaviour, failed round trip or
# timeout, and keeps the input that did it in build-fuzz/artifacts/. Inputs may be as long as the
# longest text the codec reads (64 KiB and one byte more), so that the corpus's worst texts
# (worst-*) are read whole.
# Usage: tests/fuzz_viewcodec.sh [seconds]   (30 unless told)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$root/build-fuzz

cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_viewcodec >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/tests/fuzz/corpus" "$scratch/corpus"
mkdir "$scratch/artifacts"

status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz_viewcodec" -seed=1 -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -max_len=65537 -print_final_stats=1 -artifact_prefix="$scratch/artifacts/" \
    "$scratch/corpus" >"$scratch/log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/log")
if [ "$status" -eq 0 ] && [ -z "$(ls -A "$scratch/artifacts")" ]; then
    echo "fuzz_viewcodec: ${runs:-?} inputs in $seconds s, no crash, leak, undefined behaviour or timeout"
    exit 0
fi
tail -n 60 "$scratch/log"
rm -rf "$build/artifacts"
cp -r "$scratch/artifacts" "$build/artifacts"
echo "FAIL: fuzz_viewcodec (exit $status); the input is in $build/artifacts:"
ls "$build/artifacts"
echo "Run it again with: $build/fuzz_viewcodec $build/artifacts/<file>"
exit 1
