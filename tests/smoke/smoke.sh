#!/bin/sh
# Starts the real trainer in a real X window (Xvfb), signs a learner in with the keyboard and the
# mouse as a learner would, and checks the files it writes.
# Usage: smoke.sh PROGRAM_FOLDER
set -u
SRC=$1
WORK=$(mktemp -d)
trap 'kill $TRAINER $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
cp -r "$SRC"/. "$WORK"/
rm -f "$WORK"/*.sav "$WORK"/TarvirUvevavaz.ini
cd "$WORK"

DISPLAY_NUM=$((90 + $$ % 100))
Xvfb :$DISPLAY_NUM -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=:$DISPLAY_NUM
unset QT_QPA_PLATFORM
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }; sleep 0.1
done

./TarvirUvevavaz.exe >trainer.log 2>&1 &
TRAINER=$!
WIN=""
i=0
while [ -z "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "no trainer window"; cat trainer.log; exit 1; }
    sleep 0.1
    WIN=$(xdotool search --name "Tarvik Vuzurira V" 2>/dev/null | head -1)
done
TITLE=$(xdotool getwindowname "$WIN")
echo "window: $TITLE"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
# Wait until the window holds the keyboard focus, then give a slow (sanitizer) build a moment to
# finish its first paint, so no keystroke is lost.
i=0
until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && break; sleep 0.1
done
sleep 1.5

# The prompt is selected, so typing replaces it; Enter acts as Next.
xdotool type --delay 30 "Smoke Learner"
xdotool key Return
i=0
until [ -f "Smoke Learner.sav" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "no progress file"; ls; exit 1; }; sleep 0.1
done
printf 'Smoke Learner\r\n1\r\nlv\r\n' | cmp -s - "Smoke Learner.sav" || {
    echo "progress file differs"; od -c "Smoke Learner.sav"; exit 1; }

# The heavy-vehicle picture, then Next.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove --window "$WIN" 560 400 sleep 0.3 mousemove --window "$WIN" 592 406 sleep 0.3 click 1
sleep 0.3
xdotool mousemove --window "$WIN" 952 659 sleep 0.2 click 1
i=0
until [ -f "doc/Smoke Learner.lrn" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "no learner record"; cat trainer.log; exit 1; }; sleep 0.1
done
sleep 0.3
printf 'Smoke Learner\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' | cmp -s - "doc/Smoke Learner.lrn" || {
    echo "learner record differs"; exit 1; }
printf 'Smoke Learner\r\n1\r\nhv\r\n' | cmp -s - "Smoke Learner.sav" || {
    echo "course not saved"; od -c "Smoke Learner.sav"; exit 1; }
kill -0 $TRAINER || { echo "trainer ended"; exit 1; }
echo "smoke test passed"
