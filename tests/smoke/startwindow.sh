# Sourced by the real-window tests, after tests/support/xvfb.sh: starts Xvfb on display
# DISPLAY_NUM, or on the first free display when DISPLAY_NUM is empty, starts the trainer of the
# current folder on it and sets XVFB, TRAINER and WIN (the trainer's window), focused.
start_xvfb 1280x1024x24 "${DISPLAY_NUM:-}" || { echo "Xvfb did not start"; exit 1; }
unset QT_QPA_PLATFORM

./TarvirUvevavaz.exe >trainer.log 2>&1 &
TRAINER=$!
WIN=""
i=0
while [ -z "$WIN" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "no trainer window"; cat trainer.log; exit 1; }
    sleep 0.1
    WIN=$(xdotool search --name "Tarvik Vuzurira V" 2>/dev/null | head -1)
done
