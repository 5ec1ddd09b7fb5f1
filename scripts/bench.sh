#!/bin/sh
# Builds the benchmarks in release mode and prints the table of medians, floors and ratios.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON \
    -DBUILD_TESTING=OFF -DTARVIK_PROGRAM_DIR="$PWD/build-bench/program"
cmake --build build-bench
/usr/bin/python3 bench/run.py build-bench "$@"
