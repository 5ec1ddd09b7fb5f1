#!/bin/sh
# Builds everything, stages the program folder and starts the trainer in it.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build/program
exec ./TarvirUvevavaz.exe
