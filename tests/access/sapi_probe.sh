#!/bin/sh
# Builds platform/speech_sapivoice.cpp with sapi_probe.cpp for 64-bit Windows (mingw-w64, posix
# threads) and runs it under Wine in a new prefix. Wine ships no speech voice, so there the probe
# must report the missing voice with the learner's message (exit 3); on a Windows machine with
# a voice it speaks and stops (exit 0).
# Usage: sapi_probe.sh SOURCE_DIR OUT_DIR
set -eu
SRC=$1 OUT=$2
mkdir -p "$OUT"
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -Wall -Wextra -I"$SRC" \
    "$SRC/platform/speech_sapivoice.cpp" "$SRC/tests/access/sapi_probe.cpp" \
    -static -lsapi -lole32 -o "$OUT/sapi_probe.exe"
export WINEPREFIX="$OUT/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
rm -rf "$WINEPREFIX"
set +e
wine "$OUT/sapi_probe.exe" >"$OUT/sapi_probe.txt" 2>"$OUT/sapi_probe.err"
rc=$?
set -e
cat "$OUT/sapi_probe.txt"
wineserver -k 2>/dev/null || true
case $rc in
0) echo "PASS: a voice spoke and stopped" ;;
3) grep -q "Read aloud is not available: no speech voice is installed" "$OUT/sapi_probe.txt" &&
       echo "PASS: no voice, reported as the learner sees it" ;;
*) echo "FAIL: exit $rc"; cat "$OUT/sapi_probe.err"; exit 1 ;;
esac
