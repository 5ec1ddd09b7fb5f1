# Sourced by the real-window tests: starts Xvfb on display DISPLAY_NUM, or on the first free
# display when DISPLAY_NUM is empty (Xvfb picks it under its own lock, so tests running side by
# side never share one), starts the trainer of the current folder on it and sets XVFB, TRAINER
# and WIN (the trainer's window), focused.
if [ -n "${DISPLAY_NUM:-}" ]; then
    Xvfb :$DISPLAY_NUM -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
else
    DISPLAY_FIFO=$(mktemp -u)
    mkfifo "$DISPLAY_FIFO"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$DISPLAY_FIFO" >/dev/null 2>&1 &
    XVFB=$!
    read -r DISPLAY_NUM <"$DISPLAY_FIFO"
    rm -f "$DISPLAY_FIFO"
    [ -n "$DISPLAY_NUM" ] || { echo "Xvfb did not start"; exit 1; }
fi
export DISPLAY=:$DISPLAY_NUM
unset QT_QPA_PLATFORM
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "Xvfb did not start"; exit 1; }; sleep 0.1
done

./TarvirUvevavaz.exe >trainer.log 2>&1 &
TRAINER=$!
WIN=""
i=0
while [ -z "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "no trainer window"; cat trainer.log; exit 1; }
    sleep 0.1
    WIN=$(xdotool search --name "Tarvik Vuzurira V" 2>/dev/null | head -1)
done
