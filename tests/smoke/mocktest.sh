#!/bin/sh
# Starts the real trainer in a real X window (Xvfb), signs a learner in and does a whole mock test
# as a learner would: opens the entry, starts the paper, answers the first questions by clicking
# their circles and the rest with the number keys, hands in and confirms. Checks the result page
# (copied with Ctrl+C) against the history file, the answers in the history against the keys
# typed and the circles clicked, and that the learner's progress file, learner record and category
# counts are byte for byte what they were. Screenshots of the first questions of the rules and
# signs sections on the paper, and of the review, show that a direct question (no statements)
# has no "Choose the Correct Combination" line above its options.
# Usage: mocktest.sh PROGRAM_FOLDER WINDOWGRAB
# The screenshots stay in $TARVIK_SMOKE_SHOTS when it is set.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$1
GRAB=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$HERE/session.sh"
work_folder "$SRC"

DISPLAY_NUM=${TARVIK_SMOKE_DISPLAY:-}
. "$HERE/../support/xvfb.sh"
. "$HERE/startwindow.sh"
. "$HERE/../support/focuswindow.sh"
focus_window "$WIN"

NAME="Mock Learner"
sign_in "$NAME"
sleep 0.5
cp "$NAME.sav" before.sav
cp "doc/$NAME.lrn" before.lrn
[ -f doc/maxcount.lrn ] && cp doc/maxcount.lrn before.maxcount

# "Mock Test" on the menu page, then the paper by keys only.
xdotool mousemove --window "$WIN" 150 623 sleep 0.3 click 1
sleep 0.8
xdotool key Return
sleep 0.8

# The question view lies at (24, 50) on the page; inside it the combination line is at
# (16, 222, 420 x 26) and the options' circles at x 16..46, 56 apart, from y 266 (from y 90 for a
# direct question). The line's dark blue (33, 53, 171) is looked for right of the circles, before
# the question is answered (an unchosen option's text is black).
combination_drawn() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# Binary PPM: "P6\n<w> <h>\n255\n" then RGB triples.
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
pixels = parts[3]
blue = 0
for y in range(50 + 222, 50 + 248):
    for x in range(24 + 60, 24 + 436):
        r, g, b = pixels[(y * w + x) * 3:(y * w + x) * 3 + 3]
        if b > 120 and r < 110 and g < 120 and b - r > 60:
            blue += 1
print("yes" if blue > 40 else "no")
PY
}
shot() {
    "$GRAB" "$WIN" "$SHOTS/$1.png" && "$GRAB" "$WIN" "$SHOTS/$1.ppm"
}
# Where option $1's circle of the question shown is, in the window.
circle_y() {
    if [ "$2" = yes ]; then echo $((50 + 256 + 56 * ($1 - 1) + 25)); else echo $((50 + 80 + 56 * ($1 - 1) + 25)); fi
}

# Screenshots of the first six rules questions and the first three sign questions; the first
# three questions answered by clicking their circles, the rest by keys.
: >positions.txt
n=0
while [ $n -lt 68 ]; do
    option=$((n % 4 + 1))
    if [ $n -lt 6 ] || { [ $n -ge 30 ] && [ $n -lt 33 ]; }; then
        sleep 0.4
        shot "paper-$n" || { echo "no screenshot"; exit 1; }
        drawn=$(combination_drawn "$SHOTS/paper-$n.ppm")
        echo "$n $drawn" >>positions.txt
    fi
    if [ $n -lt 3 ]; then
        xdotool mousemove --window "$WIN" 55 "$(circle_y $option "$drawn")" sleep 0.2 click 1
        sleep 0.2
        xdotool key Right
    else
        xdotool key $option Right
    fi
    n=$((n + 1))
done
sleep 0.3
xdotool key h
sleep 0.5
xdotool key Return
i=0
until [ -f "doc/$NAME.mock" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "no history after the hand-in"; cat trainer.log; exit 1; }
    sleep 0.1
done
sleep 0.5
shot review-top
# Down the review to the sign questions (the 31st on).
xdotool mousemove --window "$WIN" 500 400 click 1
i=0
while [ $i -lt 26 ]; do xdotool key Page_Down; i=$((i + 1)); done
sleep 0.4
shot review-signs
xdotool key ctrl+c
sleep 0.5
xclip -o -selection clipboard >result.txt 2>/dev/null || { echo "no result on the clipboard"; exit 1; }
echo "result page:"; cat result.txt; echo

/usr/bin/python3 - "$NAME" <<'PY' || exit 1
import re, sys
name = sys.argv[1]
line = open(f"doc/{name}.mock", "rb").read().decode("cp1252").split("\r\n")[0]
when, course, s1, s2, s3, seconds, answers = line.split("\t")
scores = [int(s1), int(s2), int(s3)]
pairs = [tuple(map(int, a.split("="))) for a in answers.split()]
assert course == "lv", course
assert len(pairs) == 68, len(pairs)
typed = [n % 4 + 1 for n in range(68)]
assert [a for _, a in pairs] == typed, "answers in the history are not the keys typed and the circles clicked"
# Each screenshot: a direct question shows no combination line, any other question shows it.
for row in open("positions.txt"):
    n, drawn = row.split()
    number = pairs[int(n)][0]
    q = open(f"Questions/{number}.lrn", "rb").read().decode("cp1252").split("\r\n")
    direct = all(not s.strip() for s in q[1:4])
    assert drawn == ("no" if direct else "yes"), (n, number, direct, drawn)
    print(f"paper position {int(n) + 1}: question {number}, direct {direct}, combination line {drawn}")
# Scores again from the bank's answer keys.
keys = {"a1": 1, "b1": 2, "c1": 3, "d1": 4}
counts = {"1": 0, "3": 0, "2": 0}
for number, answer in pairs:
    q = open(f"Questions/{number}.lrn", "rb").read().decode("cp1252").split("\r\n")
    if keys.get(q[8]) == answer:
        counts[q[9]] += 1
assert [counts["1"], counts["3"], counts["2"]] == scores, (counts, scores)
text = open("result.txt").read()
for label, score, total in (("Rules of the road", scores[0], 30), ("Road signs", scores[1], 30),
                            ("Vehicle controls", scores[2], 8)):
    assert re.search(rf"{label}: {score} / {total} ", text), (label, score, text)
passed = scores[0] >= 24 and scores[1] >= 24 and scores[2] >= 6
assert ("PASSED" if passed else "FAILED") in text, text
print("history", scores, "matches the result page")
PY
cmp -s before.sav "$NAME.sav" || { echo "progress file changed"; exit 1; }
cmp -s before.lrn "doc/$NAME.lrn" || { echo "learner record changed"; exit 1; }
if [ -f before.maxcount ]; then
    cmp -s before.maxcount doc/maxcount.lrn || { echo "category counts changed"; exit 1; }
else
    [ ! -f doc/maxcount.lrn ] || { echo "category counts written"; exit 1; }
fi
kill -0 $TRAINER || { echo "trainer ended"; exit 1; }
echo "mock test smoke test passed"
