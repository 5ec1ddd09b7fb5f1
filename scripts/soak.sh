#!/bin/sh
# The long soak: 100,000 next steps and markings in test mode over a bank of 20,000 questions in
# one trainer process, learner files checked afterwards, and the resident memory grown from step
# 1,000 to the end held under 2 MB. The test run does a short version of the same test.
# Usage: scripts/soak.sh [STEPS]
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-soak --target hardening_soak
QT_QPA_PLATFORM=offscreen TARVIK_SOAK_STEPS=${1:-100000} TARVIK_SOAK_MAX_GROWTH_KB=2048 \
    build-soak/tests/hardening/hardening_soak --gtest_filter='Soak.*'
