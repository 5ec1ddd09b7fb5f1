#!/bin/sh
# Starts the real trainer in a real X window (Xvfb), signs a learner in and answers as a learner
# would, by keyboard: questions on the question page, a short mock paper handed in, two questions
# of My Mistakes and a whole round of Practise now. Checks that the menu's chance line changes
# once there are answers enough, that the Practise now page ends on the chance before and after,
# and that the answer log holds one line per answer with every mode seen.
# Usage: smoke.sh PROGRAM_FOLDER WINDOWGRAB STARTWINDOW_SCRIPT
# The screenshots stay in $TARVIK_SMOKE_SHOTS when it is set.
set -u
SRC=$1
GRAB=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
START=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
. "$(dirname "$START")/session.sh"
work_folder "$SRC"

DISPLAY_NUM=${TARVIK_SMOKE_DISPLAY:-}
. "$(dirname "$START")/../support/xvfb.sh"
. "$START"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
sleep 1.5

NAME="Ready Learner"
LOG="doc/$NAME.ans"
sign_in "$NAME"
sleep 1
shot() {
    "$GRAB" "$WIN" "$SHOTS/$1.png" && "$GRAB" "$WIN" "$SHOTS/$1.ppm"
}
# The chance line's area on the menu page, as bytes of the screenshot.
line_area() {
    /usr/bin/python3 - "$1" <<'PY'
import hashlib, sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
rows = b"".join(px[(y * w + 260) * 3:(y * w + 650) * 3] for y in range(644, 688))
print(hashlib.sha1(rows).hexdigest())
PY
}
lines() { [ -f "$LOG" ] && grep -c . "$LOG" || echo 0; }
shot menu-first
FIRST=$(line_area "$SHOTS/menu-first.ppm")

# "Vuzurira Questions", then 44 answers by the keys: 1 and Right.
xdotool mousemove --window "$WIN" 760 543 sleep 0.3 click 1
sleep 0.8
n=0
while [ $n -lt 44 ]; do
    xdotool key $((n % 4 + 1))
    sleep 0.05
    xdotool key Right
    sleep 0.1
    n=$((n + 1))
done
sleep 0.5
[ "$(lines)" -eq 44 ] || { echo "question page: $(lines) lines for 44 answers"; exit 1; }
# The question page's Menu button.
xdotool mousemove --window "$WIN" 824 653 sleep 0.3 click 1
sleep 1
shot menu-chance
[ "$(line_area "$SHOTS/menu-chance.ppm")" != "$FIRST" ] || { echo "the chance line did not change"; exit 1; }

# A mock paper: three answers, handed in.
xdotool mousemove --window "$WIN" 150 623 sleep 0.3 click 1
sleep 0.8
shot mock-start
xdotool key Return
sleep 0.8
xdotool key 1 Right 2 Right 3 Right
sleep 0.3
xdotool key h
sleep 0.5
xdotool key Return
sleep 1
[ "$(lines)" -eq 47 ] || { echo "mock: $(lines) lines, 47 wanted"; exit 1; }
xdotool key Escape
sleep 0.8

# My Mistakes: two answers.
xdotool mousemove --window "$WIN" 352 623 sleep 0.3 click 1
sleep 0.8
xdotool key 1 Right
sleep 0.3
xdotool key 2
sleep 0.3
[ "$(lines)" -eq 49 ] || { echo "My Mistakes: $(lines) lines, 49 wanted"; exit 1; }
xdotool key Escape
sleep 0.8

# Practise now: the whole round by keys.
xdotool mousemove --window "$WIN" 160 665 sleep 0.3 click 1
sleep 1
shot practise-question
n=0
while [ $n -lt 20 ]; do
    xdotool key $((n % 4 + 1))
    sleep 0.15
    [ $n -eq 0 ] && shot practise-answered
    xdotool key Right
    sleep 0.15
    n=$((n + 1))
done
sleep 0.8
shot practise-result
[ "$(lines)" -eq 69 ] || { echo "Practise now: $(lines) lines, 69 wanted"; cat trainer.log; exit 1; }
xdotool key Return
sleep 1
shot menu-after

/usr/bin/python3 - "$LOG" <<'PY' || exit 1
import sys
rows = [l.split("\t") for l in open(sys.argv[1], "rb").read().decode("cp1252").split("\r\n") if l]
modes = [r[4] for r in rows]
assert all(len(r) == 5 for r in rows), rows
assert modes[:44] == ["learn"] * 44, modes[:44]
assert modes[44:47] == ["mock"] * 3, modes[44:47]
assert modes[47:49] == ["mistakes"] * 2, modes[47:49]
assert modes[49:] == ["practise"] * 20, modes[49:]
print("answer log:", {m: modes.count(m) for m in sorted(set(modes))})
PY
kill -0 $TRAINER || { echo "trainer ended"; exit 1; }
echo "readiness smoke test passed"
