#!/bin/sh
# Builds everything and runs every test through CTest: first the normal build, then the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing
# run of every fuzz target when clang is there.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
(cd build && ctest --output-on-failure -j2)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_SANITIZE=ON \
    -DTARVIK_PROGRAM_DIR="$PWD/build-asan/program"
cmake --build build-asan
LEAKS_ELSEWHERE="$PWD/tests/lsan.supp"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$LEAKS_ELSEWHERE" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j2)

if [ -f scripts/fuzz.sh ]; then
    sh scripts/fuzz.sh 60
fi
