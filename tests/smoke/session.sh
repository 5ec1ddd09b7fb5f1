# Sourced by the real-window tests.

# work_folder PROGRAM_FOLDER: a copy of the program folder in a fresh temporary folder WORK, with
# no learner's files, made the current folder. SHOTS is where screenshots go ($TARVIK_SMOKE_SHOTS
# when set). On exit the trainer and Xvfb are stopped and WORK is removed.
work_folder() {
    WORK=$(mktemp -d)
    TRAINER=""
    XVFB=""
    trap 'kill $TRAINER $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
    cp -r "$1"/. "$WORK"/
    rm -f "$WORK"/*.sav "$WORK"/TarvirUvevavaz.ini "$WORK"/doc/*.mock "$WORK"/doc/*.miss \
        "$WORK"/doc/*.ans
    cd "$WORK" || exit 1
    SHOTS=${TARVIK_SMOKE_SHOTS:-$WORK/shots}
    mkdir -p "$SHOTS"
}

# sign_in NAME: signs a learner in as one would with the pointer: the name and Enter, then the
# light-vehicle picture and Next. Returns once the learner's progress file and record are written.
sign_in() {
    xdotool type --delay 30 "$1"
    xdotool key Return
    i=0
    until [ -f "$1.sav" ]; do
        i=$((i + 1)); [ $i -gt 300 ] && { echo "no progress file"; exit 1; }; sleep 0.1
    done
    xdotool mousemove --window "$WIN" 300 400 sleep 0.3 mousemove --window "$WIN" 310 406 sleep 0.3 \
        click 1
    sleep 0.3
    xdotool mousemove --window "$WIN" 952 659 sleep 0.2 click 1
    i=0
    until [ -f "doc/$1.lrn" ]; do
        i=$((i + 1)); [ $i -gt 300 ] && { echo "no learner record"; cat trainer.log; exit 1; }
        sleep 0.1
    done
}
