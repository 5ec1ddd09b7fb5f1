#!/bin/sh
# The installed trainer in a real window under Wine and Xvfb, driven with xdotool as a learner
# would: a silent install into a fresh prefix, sign-in (learner files checked byte for byte), a
# program update end to end from a loopback FTP server laid out and served by the publisher's
# scripts (the trainer comes back under the new version), an install over it that keeps the
# learner's files and the configuration, and the uninstaller both ways. The installer and the new
# version are Authenticode-signed by scripts/windows.sh with a throw-away certificate made here,
# and their signatures verified with osslsigncode.
# Usage: wine_window_test.sh SOURCE_DIR SETUP_EXE VERSION WORK_DIR DISPLAY_NUMBER
# With TARVIK_WINE_SHOT=FILE.png the menu page is saved there (ImageMagick's import).
set -u
src=$(cd "$1" && pwd)
setup=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
version=$3
work=$4
display=$5
next=$((version + 1))
learner="Wine Learner"

server_pid=
xvfb_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT INT TERM
fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2>/dev/null &&
        echo "the screen at the failure: $work/failure.png" >&2
    exit 1
}
step() { echo "-- $*"; }
# wait_for SECONDS COMMAND...: retries COMMAND every 0.2 s until it succeeds.
wait_for() {
    limit=$(($1 * 5))
    shift
    n=0
    until "$@" >/dev/null 2>&1; do
        n=$((n + 1))
        [ $n -lt $limit ] || return 1
        sleep 0.2
    done
}
same() { printf "$1" | cmp -s - "$2"; }

mkdir -p "$work"
Xvfb :"$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
wait_for 10 xdotool getdisplaygeometry || fail "Xvfb did not start"

. "$src/tests/windows/wineprefix.sh"
step "fresh Wine prefix"
wine_prefix "$work/prefix"

step "signing with a throw-away code-signing certificate"
# A self-signed certificate for code signing, in a password-protected PKCS#12 file as a
# publisher's would be; verification trusts it as its own authority.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tarvik wine test signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/sign.key" -out "$work/sign.pem" \
    2>/dev/null || fail "test certificate"
openssl pkcs12 -export -inkey "$work/sign.key" -in "$work/sign.pem" -out "$work/sign.pfx" \
    -passout pass:wine-test || fail "test PKCS#12 file"
sign() {
    TARVIK_SIGN_PFX="$work/sign.pfx" TARVIK_SIGN_PASS=wine-test sh "$src/scripts/windows.sh" \
        --sign "$@" >/dev/null || fail "windows.sh --sign $*"
    for f in "$@"; do
        osslsigncode verify -CAfile "$work/sign.pem" -in "$f" >/dev/null ||
            fail "the signature of $f does not verify"
    done
}
cp "$setup" "$work/setup-signed.exe"
sign "$work/setup-signed.exe"
setup=$work/setup-signed.exe

step "silent install of the signed installer"
wine "$setup" /S || fail "the installer failed"
wineserver -w
home=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
program="$home/AppData/Local/Programs/Tarvik Vuzurira"
lnk="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarvik Vuzurira.lnk"
for f in TarvirUvevavaz.exe TarvidErevuz.exe TarvirUvevavaz.ini Qt6Core.dll Qt6Gui.dll \
    Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    platforms/qwindows.dll Questions/1.lrn Uninstall.exe; do
    [ -f "$program/$f" ] || fail "not installed: $f"
done
[ -f "$lnk" ] || fail "no Start-menu shortcut"
same "$version\r\n" "$program/doc/ver.txt" || fail "doc/ver.txt is not $version"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TarvikVuzurira' \
    /v DisplayVersion 2>/dev/null | grep -q "$version" || fail "no uninstall entry"
cp "$program/TarvirUvevavaz.exe" "$work/installed.exe"

step "publishing version $next and serving it on 127.0.0.1"
# The new version: the installed program signed, so the replacement is visible in the file and
# the program still runs; a signed program is published as it is (not stripped again).
cp "$program/TarvirUvevavaz.exe" "$work/new.exe"
sign "$work/new.exe"
sh "$src/scripts/make-update-key.sh" "$work/key.pem" >/dev/null || fail "make-update-key.sh"
sh "$src/scripts/publish-update.sh" "$work/server" "$next" "$work/new.exe" "$work/key.pem" \
    "$program/Questions" >/dev/null || fail "publish-update.sh"
port=$(/usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
sh "$src/scripts/serve-updates.sh" "$work/server" "$program" "$port" >"$work/serve.log" 2>&1 &
server_pid=$!
server_up() { grep -q 'starting FTP server' "$work/serve.log" && [ -s "$program/TarvirUvevavaz.ini" ]; }
wait_for 20 server_up || fail "the FTP server did not start: $(cat "$work/serve.log")"
cp "$program/TarvirUvevavaz.ini" "$work/config.ini"

# window_of TITLE: the id of the trainer's window with that caption.
window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }
. "$src/tests/support/focuswindow.sh"
# click WINDOW X Y: a learner's click at window coordinates (pointer moved there first, so
# enter and leave highlights happen as with a mouse).
click() {
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 click 1
    sleep 0.5
}

step "starting the trainer from its Start-menu shortcut"
wine start /unix "$lnk" || fail "the shortcut did not start"
wait_for 90 has_window "Tarvik Vuzurira V $version" || fail "no trainer window V $version"
win=$(window_of "Tarvik Vuzurira V $version")
focus_window "$win" 1

step "signing in"
xdotool type --delay 40 "$learner"
xdotool key Return
sav="$program/$learner.sav"
lrn="$program/doc/$learner.lrn"
wait_for 20 test -f "$sav" || fail "no progress file"
sleep 0.5
same "$learner\r\n1\r\nlv\r\n" "$sav" || { od -c "$sav"; fail "progress file"; }
# The heavy-vehicle picture, then Next.
xdotool mousemove --window "$win" 560 400 sleep 0.3
click "$win" 592 406
click "$win" 952 659
wait_for 20 test -f "$lrn" || fail "no learner record"
sleep 0.5
same "$learner\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n" "$lrn" || { od -c "$lrn"; fail "learner record"; }
same "$learner\r\n1\r\nhv\r\n" "$sav" || { od -c "$sav"; fail "course not saved"; }
cp "$sav" "$work/learner.sav"
cp "$lrn" "$work/learner.lrn"

sleep 2
if [ -n "${TARVIK_WINE_SHOT:-}" ]; then
    import -window "$win" "$TARVIK_WINE_SHOT" 2>/dev/null && echo "menu page: $TARVIK_WINE_SHOT"
fi

step "program update: Options, Check for updates"
click "$win" 177 199
click "$win" 173 320
# The trainer downloads and verifies the new version, hands over to the updater and ends; the
# updater replaces the program and starts it again.
wait_for 120 has_window "Tarvik Vuzurira V $next" ||
    fail "the trainer did not come back as V $next"
win=$(window_of "Tarvik Vuzurira V $next")
cmp -s "$work/new.exe" "$program/TarvirUvevavaz.exe" || fail "the program was not replaced"
osslsigncode verify -CAfile "$work/sign.pem" -in "$program/TarvirUvevavaz.exe" >/dev/null ||
    fail "the installed program's signature"
same "$next\r\n" "$program/doc/ver.txt" || fail "doc/ver.txt is not $next"
[ ! -f "$program/TarvirUvevavaz$next.exe" ] || fail "the download was left behind"
cmp -s "$work/learner.sav" "$sav" && cmp -s "$work/learner.lrn" "$lrn" ||
    fail "the update changed the learner's files"

step "closing the trainer"
# It starts on the sign-in page; closing its window (WM_CLOSE) ends it as the learner would.
wine taskkill /im TarvirUvevavaz.exe >/dev/null 2>&1
wait_for 30 sh -c "! xdotool search --name '^Tarvik Vuzurira V' >/dev/null 2>&1" ||
    fail "the trainer did not close"
kill "$server_pid" 2>/dev/null
server_pid=
timeout 60 wineserver -w

step "install over the updated program"
wine "$setup" /S || fail "the second install failed"
wineserver -w
cmp -s "$work/installed.exe" "$program/TarvirUvevavaz.exe" || fail "the program was not installed"
same "$version\r\n" "$program/doc/ver.txt" || fail "doc/ver.txt is not $version again"
cmp -s "$work/learner.sav" "$sav" && cmp -s "$work/learner.lrn" "$lrn" ||
    fail "the install changed the learner's files"
cmp -s "$work/config.ini" "$program/TarvirUvevavaz.ini" || fail "the configuration was replaced"

step "uninstall, keeping the learner's files"
wine "$program/Uninstall.exe" /S || fail "the uninstaller failed"
timeout 60 wineserver -w
for f in TarvirUvevavaz.exe TarvidErevuz.exe Qt6Core.dll platforms Questions images \
    Uninstall.exe; do
    [ ! -e "$program/$f" ] || fail "left after uninstall: $f"
done
[ ! -e "$lnk" ] || fail "the shortcut was left"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TarvikVuzurira' \
    >/dev/null 2>&1 && fail "the uninstall entry was left"
cmp -s "$work/learner.sav" "$sav" && cmp -s "$work/learner.lrn" "$lrn" ||
    fail "the uninstaller took the learner's files"
[ -f "$program/TarvirUvevavaz.ini" ] || fail "the uninstaller took the configuration"

step "install again, uninstall with the learner's files"
wine "$setup" /S || fail "the third install failed"
wineserver -w
cmp -s "$work/learner.sav" "$sav" || fail "the install changed the learner's files"
wine "$program/Uninstall.exe" /S /PURGE || fail "the uninstaller failed"
timeout 60 wineserver -w
[ ! -e "$program" ] || { find "$program"; fail "the program folder was left"; }

echo "Wine real-window test passed"
