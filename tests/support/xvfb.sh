# Sourced by the tests that need an X display.
# start_xvfb SCREEN [NUMBER]: starts Xvfb with one screen of SCREEN (WxHxDEPTH) on display NUMBER,
# or, without it, on the first free display (Xvfb picks it under its own lock, so tests running
# side by side never share one). Exports DISPLAY, sets XVFB to the server's process and returns
# once the display answers; returns 1 when it does not within 30 s.
start_xvfb() {
    if [ -n "${2:-}" ]; then
        Xvfb ":$2" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
        XVFB=$!
        xvfb_display=$2
    else
        xvfb_fifo=$(mktemp -u)
        mkfifo "$xvfb_fifo" || return 1
        Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$xvfb_fifo" >/dev/null 2>&1 &
        XVFB=$!
        xvfb_display=
        read -r xvfb_display <"$xvfb_fifo"
        rm -f "$xvfb_fifo"
        [ -n "$xvfb_display" ] || return 1
    fi
    export DISPLAY=":$xvfb_display"
    xvfb_tries=0
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        xvfb_tries=$((xvfb_tries + 1)); [ $xvfb_tries -gt 300 ] && return 1; sleep 0.1
    done
    return 0
}
