# Sourced by the tests that drive a real window with xdotool.
# focus_window WINDOW [SETTLE_SECONDS]: activates the window and waits (up to 5 s) until it holds
# the keyboard focus, then gives a slow (sanitizer or Wine) program a moment to finish its first
# paint (1.5 s unless given), so no keystroke is lost.
focus_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
    focus_tries=0
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
        focus_tries=$((focus_tries + 1)); [ $focus_tries -gt 50 ] && break; sleep 0.1
    done
    sleep "${2:-1.5}"
}
