#!/bin/sh
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs them for a total of SECONDS (default 60), shared evenly. Fails on any finding.
# Usage: scripts/fuzz.sh [SECONDS]
set -e
cd "$(dirname "$0")/.."
TOTAL=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVIK_FUZZ=ON -DBUILD_TESTING=OFF -DTARVIK_PROGRAM_DIR="$PWD/build-fuzz/program" >/dev/null
cmake --build build-fuzz --target fuzz_all
TARGETS=$(find build-fuzz/fuzz -maxdepth 1 -type f -name "fuzz_*" -perm -u+x -printf "%f\n" | sort)
COUNT=$(echo "$TARGETS" | wc -w)
EACH=$((TOTAL / COUNT))
[ "$EACH" -lt 3 ] && EACH=3
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $TARGETS; do
    name=${t#fuzz_}
    mkdir -p "build-fuzz/corpus/$name"
    echo "fuzzing $name for ${EACH}s"
    status=0
    build-fuzz/fuzz/$t -max_total_time="$EACH" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/$t-" \
        "build-fuzz/corpus/$name" "fuzz/corpus/$name" $( [ -d "fuzz/regressions/$name" ] && echo "fuzz/regressions/$name") \
        >"build-fuzz/$t.log" 2>&1 || status=$?
    grep -E "^(stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|INFO: seed)" "build-fuzz/$t.log" || true
    if [ "$status" -ne 0 ]; then
        echo "FINDING or failure in $t (exit $status):"; tail -30 "build-fuzz/$t.log"; exit 1
    fi
    # libFuzzer leaves crash-, leak- or timeout- files behind a finding.
    if ls build-fuzz/$t-* >/dev/null 2>&1; then
        echo "FINDING in $t:"; ls build-fuzz/$t-*; exit 1
    fi
done
echo "fuzzing clean"
