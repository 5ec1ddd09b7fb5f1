#!/bin/sh
# Starts PROGRAM (the access demo) at [Display] Scale=SCALE on an Xvfb screen of SCREEN (WxH)
# and checks that its window lies wholly on the screen, in the X server's own pixels. EXPECTED is
# the factor the program must apply (0: any factor below the one asked for, the window having
# been scaled down to fit). A desktop scale set by QT_SCREEN_SCALE_FACTORS counts as asked for.
# Usage: scale_fit_test.sh PROGRAM SCREEN SCALE EXPECTED
set -u
PROGRAM=$1 SCREEN_SIZE=$2 SCALE=$3 EXPECTED=$4
WORK=$(mktemp -d)
XVFB=""
APP=""
cleanup() {
    [ -n "$APP" ] && kill "$APP" 2>/dev/null
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/out.txt" ] && cat "$WORK/out.txt"; exit 1; }

. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "${SCREEN_SIZE}x24" || fail "Xvfb did not start"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

printf '[Display]\r\nScale=%s\r\n' "$SCALE" >"$WORK/TarvirUvevavaz.ini"
(cd "$WORK" && exec "$PROGRAM") >"$WORK/out.txt" 2>&1 &
APP=$!
i=0
until grep -q '^frame ' "$WORK/out.txt" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 600 ] && fail "the window did not show within 60 s"
    sleep 0.1
done
set -- $(grep '^frame ' "$WORK/out.txt")
DPR=$7 FACTOR=$9
WIN=""
i=0
while [ -z "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "no window named Access demo on the display"
    WIN=$(xdotool search --name '^Access demo$' 2>/dev/null | head -1)
    [ -n "$WIN" ] || sleep 0.1
done
GEOM=$(xdotool getwindowgeometry --shell "$WIN")
eval "$GEOM"
SW=${SCREEN_SIZE%x*} SH=${SCREEN_SIZE#*x}
echo "screen ${SW}x${SH}, scale $SCALE: window ${WIDTH}x${HEIGHT} at $X,$Y; dpr $DPR, factor $FACTOR"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SW" ] && [ $((Y + HEIGHT)) -le "$SH" ] ||
    fail "the window runs off the screen"
# The window is drawn at the applied factor: 1008 logical pixels wide.
awk -v w="$WIDTH" -v d="$DPR" 'BEGIN { exit !(w >= 1008 * d - 2 && w <= 1008 * d + 2) }' ||
    fail "the window is $WIDTH pixels wide at a device pixel ratio of $DPR"
ASKED=$(awk -v s="$SCALE" -v d="${QT_SCREEN_SCALE_FACTORS:-1}" 'BEGIN { print s / 100 * d }')
if [ "$EXPECTED" = 0 ]; then
    awk -v d="$DPR" -v a="$ASKED" 'BEGIN { exit !(d < a) }' || fail "not scaled down from $ASKED"
else
    awk -v f="$FACTOR" -v e="$EXPECTED" 'BEGIN { exit !(f > e - 0.001 && f < e + 0.001) }' ||
        fail "factor $FACTOR, expected $EXPECTED"
fi
echo PASS
