#!/bin/sh
# A whole sitting with the keyboard alone, in the real trainer window (Xvfb): signs in, chooses
# a course, answers in learn mode, reads a topic, looks up a sign, hands a mock paper in, reads
# the review, writes the progress report and leaves with Exit Program. The pointer is put in the
# screen's corner, off the window, and never used again. Each step is checked by what the trainer writes, or by the window changing.
# Usage: keyboard.sh PROGRAM_FOLDER WINDOWGRAB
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
xdotool mousemove 0 0
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
i=0
until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 50 ] && break; sleep 0.1
done
sleep 1.5

fail() { echo "FAIL: $*"; cat trainer.log; exit 1; }
alive() { kill -0 $TRAINER 2>/dev/null || fail "the trainer ended: $1"; }
waitfor() { # FILE WHAT
    i=0
    until [ -f "$1" ]; do
        i=$((i + 1)); [ $i -gt 300 ] && fail "$2"; sleep 0.1
    done
}
# One key at a time (a key pressed again within 20 ms of its release is taken for a held key's
# repeat and dropped; a busy machine can bunch presses sent close together).
key() {
    for k in "$@"; do xdotool key "$k"; sleep 0.15; done
    sleep 0.4
}
shot() { sleep 0.4; "$GRAB" "$WIN" "$SHOTS/$1.png" || fail "no screenshot $1"; }
# The window shows something else than in screenshot $1.
changed() {
    shot "$2"
    cmp -s "$SHOTS/$1.png" "$SHOTS/$2.png" && fail "$3"
    return 0
}

# The menu's entries in Tab order, from the top of the right-hand column, where the focus is
# whenever the menu shows. goto N [FROM] moves from entry FROM (0) to entry N with the arrows and
# presses Enter.
goto() {
    POS=${2:-0}
    while [ $POS -lt "$1" ]; do xdotool key Down; sleep 0.1; POS=$((POS + 1)); done
    sleep 0.3
    key Return
}
ENTRY_EXAM=1 ENTRY_SIGNS=6 ENTRY_LEARN=10 ENTRY_MOCK=14 ENTRY_REPORT=16 ENTRY_EXIT=18

NAME="Keys Learner"
# ---- Sign-in: the name box has the focus; Enter is Next.
xdotool type --delay 30 "$NAME"
key Return
waitfor "$NAME.sav" "no progress file after Enter on the name"
# ---- Course: the focus is on the first course; Enter chooses it, Tab goes on to Next.
shot course
key Return
key Tab Tab Tab Return
waitfor "doc/$NAME.lrn" "no learner record: the course page's Next was not reached by Tab"
[ "$(sed -n 3p "$NAME.sav" | tr -d '\r')" = lv ] || fail "course not light motor vehicle"
sleep 1
shot menu

# ---- Learn mode: Vuzurira Questions, an answer with 1, Right to the next question.
goto $ENTRY_LEARN
changed menu question "Vuzurira Questions did not open the question page"
key 1
key Right
[ "$(sed -n 2p "$NAME.sav" | tr -d '\r')" -ge 2 ] || fail "the learn-mode step was not saved"
# Tab from the first option: the other three, Read aloud, Menu.
key Tab Tab Tab Tab Tab Return
alive "leaving the question page"
changed question menu-again "Menu on the question page was not reached by Tab"

# ---- A topic: The Learner's Exam, the next topic with Down, then Menu.
goto $ENTRY_EXAM
changed menu-again topic "The Learner's Exam did not open"
key Down
changed topic topic-2 "Down in the topic list did not show the next topic"
# Tab: the topic's text (it scrolls with the keys), Read aloud, Menu.
key Tab Tab Tab Return
alive "leaving the topic reader"

# ---- The signs: a category, a sign, Menu.
goto $ENTRY_SIGNS
shot signs
key Down
key Tab Down
changed signs sign "choosing a sign by keys showed nothing new"
key Tab Tab Return
alive "leaving the signs"

# ---- A mock paper: Enter starts it, 1 to 4 and Right answer, H hands in, Enter confirms.
goto $ENTRY_MOCK
shot mock-start
key Return
shot mock-paper
n=0
while [ $n -lt 68 ]; do
    xdotool key --delay 40 $((n % 4 + 1)) Right
    n=$((n + 1))
done
sleep 0.5
key h
shot mock-hand-in
key Return
waitfor "doc/$NAME.mock" "no mock history after handing in by keys"
shot review
# The review has the focus: Page Down scrolls it at once.
key Page_Down Page_Down
changed review review-down "Page Down did not scroll the review"
key Escape
alive "leaving the result page"

# ---- The progress report: the save dialog takes a file name and Enter.
goto $ENTRY_REPORT
i=0
until [ "$(xdotool search --onlyvisible --pid $TRAINER 2>/dev/null | wc -l)" -ge 2 ]; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "no file dialog for the report"; sleep 0.1
done
# Typing waits until the dialog has the keyboard focus (5 s at most).
i=0
until [ "$(xdotool getwindowfocus 2>/dev/null)" != "$WIN" ] || [ $i -gt 50 ]; do
    i=$((i + 1)); sleep 0.1
done
sleep 1
# The report's folder is named with letters only: the trainer takes a digit 1 to 4 pressed again
# within 20 ms of its release for a held key, and typed text can bunch on a busy machine.
REPORT=/tmp/tarvik-keys-$(echo $$ | tr 0-9 a-j)
mkdir -p "$REPORT"
trap 'kill $TRAINER $XVFB 2>/dev/null; rm -rf "$WORK" "$REPORT"' EXIT
xdotool type --delay 40 "$REPORT/keys-report.pdf"
key Return
i=0
until [ -f "$REPORT/keys-report.pdf" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "no progress report written"; sleep 0.1
done
sleep 1
head -c 5 "$REPORT/keys-report.pdf" | grep -q '%PDF-' || fail "the report is not a PDF"
# The message that says where the report is: Enter closes it, once it shows.
i=0
until [ "$(xdotool search --onlyvisible --pid $TRAINER 2>/dev/null | wc -l)" -ge 2 ]; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "no message after the report"; sleep 0.1
done
sleep 0.5
key Return
i=0
until [ "$(xdotool search --onlyvisible --pid $TRAINER 2>/dev/null | wc -l)" -le 1 ]; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "the report's message did not close with Enter"; sleep 0.1
done
# Xvfb has no window manager to give the window the keyboard back once the dialogs are gone.
xdotool windowfocus --sync "$WIN"
sleep 0.5

# ---- Exit Program: the focus is back on the report's entry once its dialog has closed.
goto $ENTRY_EXIT $ENTRY_REPORT
i=0
while kill -0 $TRAINER 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "Exit Program by keys did not end the trainer"; sleep 0.1
done
echo "keyboard sitting passed"
