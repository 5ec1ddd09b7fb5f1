#!/bin/sh
# Starts the real trainer in a real X window (Xvfb), signs a learner in and does a whole mock test
# by keyboard: opens the entry, starts the paper, answers all 68 questions with the number keys,
# hands in and confirms. Checks the result page (copied with Ctrl+C) against the history file,
# the answers in the history against the keys typed, and that the learner's progress file, learner
# record and category counts are byte for byte what they were.
# Usage: mocktest.sh PROGRAM_FOLDER
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$1
WORK=$(mktemp -d)
trap 'kill $TRAINER $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
TRAINER=""
cp -r "$SRC"/. "$WORK"/
rm -f "$WORK"/*.sav "$WORK"/TarvirUvevavaz.ini "$WORK"/doc/*.mock "$WORK"/doc/*.miss
cd "$WORK"

DISPLAY_NUM=${TARVIK_SMOKE_DISPLAY:-$((200 + $$ % 100))}
. "$HERE/startwindow.sh"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
i=0
until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && break; sleep 0.1
done
sleep 1.5

NAME="Mock Learner"
xdotool type --delay 30 "$NAME"
xdotool key Return
i=0
until [ -f "$NAME.sav" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "no progress file"; exit 1; }; sleep 0.1
done
# The light-vehicle picture, then Next.
xdotool mousemove --window "$WIN" 300 400 sleep 0.3 mousemove --window "$WIN" 310 406 sleep 0.3 click 1
sleep 0.3
xdotool mousemove --window "$WIN" 952 659 sleep 0.2 click 1
i=0
until [ -f "doc/$NAME.lrn" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "no learner record"; cat trainer.log; exit 1; }; sleep 0.1
done
sleep 0.5
cp "$NAME.sav" before.sav
cp "doc/$NAME.lrn" before.lrn
[ -f doc/maxcount.lrn ] && cp doc/maxcount.lrn before.maxcount

# "Mock Test" on the menu page, then the paper by keys only.
xdotool mousemove --window "$WIN" 150 623 sleep 0.3 click 1
sleep 0.8
xdotool key Return
sleep 0.8
n=0
while [ $n -lt 68 ]; do
    xdotool key $((n % 4 + 1)) Right
    n=$((n + 1))
done
sleep 0.3
xdotool key h
sleep 0.5
xdotool key Return
i=0
until [ -f "doc/$NAME.mock" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "no history after the hand-in"; cat trainer.log; exit 1; }
    sleep 0.1
done
sleep 0.5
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
assert [a for _, a in pairs] == typed, "answers in the history are not the keys typed"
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
