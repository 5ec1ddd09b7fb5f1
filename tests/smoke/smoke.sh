#!/bin/sh
# Starts the real trainer in a real X window (Xvfb), signs a learner in with the keyboard and the
# mouse as a learner would, and checks the files it writes.
# Usage: smoke.sh PROGRAM_FOLDER
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$1
WORK=$(mktemp -d)
trap 'kill $TRAINER $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
cp -r "$SRC"/. "$WORK"/
rm -f "$WORK"/*.sav "$WORK"/TarvirUvevavaz.ini
cd "$WORK"

DISPLAY_NUM=
. "$HERE/../support/xvfb.sh"
. "$HERE/startwindow.sh"
TITLE=$(xdotool getwindowname "$WIN")
echo "window: $TITLE"
. "$HERE/../support/focuswindow.sh"
focus_window "$WIN"

# The prompt is selected, so typing replaces it; Enter acts as Next.
xdotool type --delay 30 "Smoke Learner"
xdotool key Return
i=0
until [ -f "Smoke Learner.sav" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "no progress file"; ls; exit 1; }; sleep 0.1
done
printf 'Smoke Learner\r\n1\r\nlv\r\n' | cmp -s - "Smoke Learner.sav" || {
    echo "progress file differs"; od -c "Smoke Learner.sav"; exit 1; }

# The heavy-vehicle picture, then Next.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove --window "$WIN" 560 400 sleep 0.3 mousemove --window "$WIN" 592 406 sleep 0.3 click 1
sleep 0.3
# Next with a double-click: its second click lands on the menu's "Exit Program" and must not act.
xdotool mousemove --window "$WIN" 952 659 sleep 0.2 click --repeat 2 --delay 60 1
i=0
until [ -f "doc/Smoke Learner.lrn" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "no learner record"; cat trainer.log; exit 1; }; sleep 0.1
done
sleep 0.6
kill -0 $TRAINER || { echo "a double-click on the course page's Next ended the program"; exit 1; }
printf 'Smoke Learner\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' | cmp -s - "doc/Smoke Learner.lrn" || {
    echo "learner record differs"; exit 1; }
printf 'Smoke Learner\r\n1\r\nhv\r\n' | cmp -s - "Smoke Learner.sav" || {
    echo "course not saved"; od -c "Smoke Learner.sav"; exit 1; }
kill -0 $TRAINER || { echo "trainer ended"; exit 1; }

# ---- Clicks and keys ----
# Windows of the trainer that show: the main window, and a message box while one is open.
shown() { xdotool search --onlyvisible --pid $TRAINER 2>/dev/null | wc -l; }
alive() { kill -0 $TRAINER 2>/dev/null || { echo "trainer ended: $1"; cat trainer.log; exit 1; }; }
double() { xdotool mousemove --window "$WIN" "$1" "$2" sleep 0.2 click --repeat 2 --delay 60 1; sleep 0.6; }
line() { sed -n "$2p" "$1" | tr -d '\r'; }
SAV="Smoke Learner.sav"
LRN="doc/Smoke Learner.lrn"

# "Test yourself", then a double-click on the right option scores once.
xdotool mousemove --window "$WIN" 820 595 sleep 0.2 click 1
sleep 0.8
alive "opening the test"
[ "$(shown)" = 1 ] || { echo "a message opened with the test"; exit 1; }
N=$(line "$SAV" 2)
Q="Questions/$N.lrn"
KEY=$(line "$Q" 9); CAT=$(line "$Q" 10)
K=$(echo "$KEY" | tr 'abcd' '1234' | cut -c1)
# A question without statements has its options right under the stem.
if [ -z "$(line "$Q" 2)$(line "$Q" 3)$(line "$Q" 4)" ]; then TOP=134; else TOP=336; fi
double 200 $((TOP + 62 * (K - 1) + 28))
[ "$(line "$LRN" $((CAT + 1)))" = 1 ] || {
    echo "double-click on option $K of question $N scored $(line "$LRN" $((CAT + 1)))"; exit 1; }

# The next question; holding "1" for a second scores once.
xdotool key Right
sleep 0.6
N=$(line "$SAV" 2)
Q="Questions/$N.lrn"
KEY=$(line "$Q" 9); CAT=$(line "$Q" 10)
BEFORE=$(line "$LRN" $((CAT + 1)))
if [ "$KEY" = a1 ]; then WANT=$((BEFORE + 1)); elif [ "$BEFORE" -gt 0 ]; then WANT=$((BEFORE - 1)); else WANT=$BEFORE; fi
xdotool keydown 1 sleep 1 keyup 1
sleep 0.6
[ "$(line "$LRN" $((CAT + 1)))" = "$WANT" ] || {
    echo "holding 1 on question $N: score $(line "$LRN" $((CAT + 1))), wanted $WANT"; exit 1; }

# A double-click on the question page's Menu lands on the menu, and "Exit Program" under the
# second click does not end the program.
double 824 660
alive "double-click on the question page's Menu"
[ "$(shown)" = 1 ] || { echo "a message after Menu"; exit 1; }

# Controls with images\defpic.png removed: crossing every control label shows one message, which
# Return closes; the program keeps running.
rm -f images/defpic.png images/DEFPIC.png
xdotool mousemove --window "$WIN" 820 390 sleep 0.2 click 1
sleep 0.8
y=60
while [ $y -le 620 ]; do
    xdotool mousemove --window "$WIN" 860 $y
    sleep 0.05
    y=$((y + 12))
done
xdotool mousemove --window "$WIN" 400 300
sleep 1
alive "crossing the control labels"
[ "$(shown)" = 2 ] || { echo "$(($(shown) - 1)) messages instead of one"; exit 1; }
xdotool key Return
sleep 0.8
[ "$(shown)" = 1 ] || { echo "Return did not close the message"; exit 1; }
alive "after the message"

echo "smoke test passed"
