#!/bin/sh
# Random clicks and keys on the real trainer window under Xvfb for as long as asked.
# Usage: scripts/monkey.sh [SECONDS] [SEED]   (default 1800 s, a seed from the clock)
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target TarvirUvevavaz
exec /usr/bin/python3 tests/monkey/monkey.py build/program "${1:-1800}" ${2:-}
