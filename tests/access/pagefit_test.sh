#!/bin/sh
# Every page of the trainer at [Display] Scale=SCALE on an Xvfb screen large enough for it: the
# page-fit program shows each page, saves its screenshot into SHOTS/<scale>/ and fails on a text
# that does not fit its box. The window must have been drawn at the scale asked for.
# With a fifth argument, --cut, a label too small for its text is added, and the test passes only
# when the program finds it.
# Usage: pagefit_test.sh PAGEFIT PROGRAM_FOLDER SCALE SHOTS [--cut]
set -u
PAGEFIT=$1 SRC=$2 SCALE=$3 SHOTS=$4/$3 CUT=${5:-}
[ -n "$CUT" ] && SHOTS=$SHOTS-cut
WORK=$(mktemp -d)
XVFB=""
trap '[ -n "$XVFB" ] && kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 2400x1800x24 || fail "Xvfb did not start"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

mkdir "$WORK/program"
cp -r "$SRC"/. "$WORK/program"/
rm -f "$WORK/program"/*.sav "$WORK"/program/doc/*.mock "$WORK"/program/doc/*.miss
printf '[Display]\r\nScale=%s\r\n' "$SCALE" >"$WORK/program/TarvirUvevavaz.ini"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
(cd "$WORK/program" && "$PAGEFIT" "$SHOTS" $CUT) >"$WORK/out.txt" 2>&1
STATUS=$?
cat "$WORK/out.txt"
grep -q "device pixel ratio $(awk -v s="$SCALE" 'BEGIN { print s / 100 }')\$" "$WORK/out.txt" ||
    fail "the window was not drawn at $SCALE %"
if [ -n "$CUT" ]; then
    [ $STATUS -eq 1 ] && grep -q 'CutLabel "A text that is far too long' "$WORK/out.txt" ||
        fail "the label too small for its text was not found"
    echo "PASS: the cut text was found"
    exit 0
fi
[ $STATUS -eq 0 ] || fail "text cut off at $SCALE % (screenshots in $SHOTS)"
echo "PASS: every text fits at $SCALE % (screenshots in $SHOTS)"
