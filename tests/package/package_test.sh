#!/bin/sh
# The package on a learner's computer: builds the .deb, installs it with dpkg, starts the
# launcher as an ordinary user with a fresh home in a real X window (Xvfb), signs a learner in,
# installs a newer package and checks that the user's copy was refreshed and the learner's files
# kept, then removes the package and checks that the user's folder stays.
# Usage: package_test.sh REPO_ROOT BUILD_FOLDER   (as root; CI runs on a throwaway machine)
set -u
ROOT=$1
BUILD=$2
NAME=tarvik-vuzurira
TESTUSER=tarvikpkgtest
LEARNER="Pkg Learner"

[ "$(id -u)" = 0 ] || { echo "skipped: installs a package and adds a user, needs root"; exit 77; }
if dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q "ok installed"; then
    echo "$NAME is installed on this machine already; remove it before running this test"
    exit 1
fi

WORK=$(mktemp -d)
chmod 711 "$WORK"
HOMEDIR=$WORK/home
USERCOPY=$HOMEDIR/.local/share/$NAME
CREATED_USER=0
XVFB=
RUNNER=
TRAINER=

cleanup() {
    [ -n "$TRAINER" ] && kill "$TRAINER" 2>/dev/null
    [ -n "$RUNNER" ] && kill "$RUNNER" 2>/dev/null
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    if dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q "ok \(installed\|unpacked\|half\)"; then
        dpkg_retry -r "$NAME" >/dev/null 2>&1 || echo "cleanup: could not remove $NAME"
    fi
    [ "$CREATED_USER" = 1 ] && userdel "$TESTUSER" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $1"
    for log in "$WORK"/launcher*.log; do
        [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
    exit 1
}

# dpkg, waiting while another installation holds the package database.
dpkg_retry() {
    tries=0
    until dpkg "$@" >"$WORK/dpkg.log" 2>&1; do
        tries=$((tries + 1))
        if [ $tries -gt 60 ] || ! grep -q "lock" "$WORK/dpkg.log"; then
            cat "$WORK/dpkg.log"
            return 1
        fi
        sleep 5
    done
}

as_user() {
    runuser -u "$TESTUSER" -- env -i HOME="$HOMEDIR" USER="$TESTUSER" LOGNAME="$TESTUSER" \
        PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" "$@"
}

# Starts the launcher from the menu's command name and waits for the window of version $1.
start_launcher() {
    as_user "$NAME" >"$WORK/launcher-$1.log" 2>&1 &
    RUNNER=$!
    WIN=$(timeout 90 xdotool search --sync --onlyvisible --name "^Tarvik Vuzurira V $1\$" |
        head -n 1)
    [ -n "$WIN" ] || fail "no window titled \"Tarvik Vuzurira V $1\""
    TRAINER=$(xdotool getwindowpid "$WIN")
    echo "window: $(xdotool getwindowname "$WIN") (process $TRAINER)"
}

stop_trainer() {
    kill "$TRAINER" 2>/dev/null
    i=0
    while kill -0 "$RUNNER" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 300 ] && fail "the trainer did not end"; sleep 0.1
    done
    TRAINER=
    RUNNER=
}

wait_file() {
    i=0
    until [ -f "$1" ]; do
        i=$((i + 1)); [ $i -gt 300 ] && fail "no file $1"; sleep 0.1
    done
}

# 1. Two packages: the one under test, with every check, and a newer version of it.
sh "$ROOT/scripts/package.sh" --build "$BUILD" --out "$WORK/v1" --version 1001 ||
    fail "package.sh failed"
sh "$ROOT/scripts/package.sh" --build "$BUILD" --out "$WORK/v2" --version 1002 --no-check \
    >/dev/null || fail "package.sh --version 1002 failed"
DEB1=$(ls "$WORK"/v1/*.deb)
DEB2=$(ls "$WORK"/v2/*.deb)

# 2. An ordinary user with a fresh, empty home.
# A user of this name is left over from a run that was killed; it gets the fresh home too.
if id "$TESTUSER" >/dev/null 2>&1; then
    usermod --home "$HOMEDIR" "$TESTUSER" || fail "cannot move the home of $TESTUSER"
else
    useradd --no-create-home --home-dir "$HOMEDIR" --shell /bin/sh "$TESTUSER" ||
        fail "cannot add the user $TESTUSER"
fi
CREATED_USER=1
mkdir "$HOMEDIR"
chown "$TESTUSER:" "$HOMEDIR"

# 3. A display of our own.
# Xvfb takes the first free display under its own lock, so tests side by side never share one.
. "$ROOT/tests/support/xvfb.sh"
start_xvfb 1280x1024x24 || fail "Xvfb did not start"

# 4. Install; the first start makes the user's program folder and runs it.
dpkg_retry -i "$DEB1" || fail "dpkg -i $DEB1 failed"
[ -x "/usr/bin/$NAME" ] && [ -x "/opt/$NAME/TarvirUvevavaz.exe" ] || fail "package not installed"
[ ! -e "$USERCOPY" ] || fail "the user's folder exists before the first start"
start_launcher 1001
[ -d "$USERCOPY" ] || fail "no program folder $USERCOPY"
[ "$(stat -c %U "$USERCOPY/doc")" = "$TESTUSER" ] || fail "the user's folder is not the user's"
cmp -s "/opt/$NAME/TarvirUvevavaz.exe" "$USERCOPY/TarvirUvevavaz.exe" ||
    fail "the user's folder has no copy of the trainer"
[ "$(readlink "/proc/$TRAINER/cwd")" = "$USERCOPY" ] ||
    fail "the trainer does not run in the user's folder: $(readlink "/proc/$TRAINER/cwd")"

# 5. Sign in as a learner would: the name, Enter, the heavy-vehicle picture, Next.
. "$ROOT/tests/support/focuswindow.sh"
focus_window "$WIN"
xdotool type --delay 30 "$LEARNER"
xdotool key Return
wait_file "$USERCOPY/$LEARNER.sav"
xdotool mousemove --window "$WIN" 560 400 sleep 0.3 mousemove --window "$WIN" 592 406 sleep 0.3 \
    click 1
sleep 0.3
xdotool mousemove --window "$WIN" 952 659 sleep 0.2 click 1
wait_file "$USERCOPY/doc/$LEARNER.lrn"
sleep 0.5
printf '%s\r\n1\r\nhv\r\n' "$LEARNER" | cmp -s - "$USERCOPY/$LEARNER.sav" ||
    fail "the progress file in the user's folder is not as signed in"
stop_trainer

# 6. The learner's own files, a changed configuration, and a copy that differs from the
#    installed program: a later start must run the user's copy as it is.
as_user sh -c '
    cd "$1" || exit 1
    printf "; kept by the learner\r\n" >>TarvirUvevavaz.ini
    printf "mock history\r\n" >"doc/$2.mock"
    printf "my mistakes\r\n" >"doc/$2.miss"
    printf "the learner'\''s own file\r\n" >"my notes.txt"
    printf "old text\r\n" >doc/Cardinal.txt
    printf "\0" >>TarvirUvevavaz.exe
' sh "$USERCOPY" "$LEARNER" || fail "cannot prepare the user's folder"
PICTURE=$(ls "/opt/$NAME/images" | head -n 1)
rm -f "$USERCOPY/images/$PICTURE"
mkdir "$WORK/kept"
cp "$USERCOPY/$LEARNER.sav" "$USERCOPY/doc/$LEARNER.lrn" "$USERCOPY/doc/$LEARNER.mock" \
    "$USERCOPY/doc/$LEARNER.miss" "$USERCOPY/TarvirUvevavaz.ini" "$USERCOPY/my notes.txt" \
    "$WORK/kept/"
start_launcher 1001
grep -q "old text" "$USERCOPY/doc/Cardinal.txt" || fail "a later start replaced the user's copy"
stop_trainer

# 7. A newer package: the launcher refreshes the program, content and pictures and keeps the
#    learner's files.
dpkg_retry -i "$DEB2" || fail "dpkg -i $DEB2 failed"
start_launcher 1002
cmp -s "/opt/$NAME/TarvirUvevavaz.exe" "$USERCOPY/TarvirUvevavaz.exe" ||
    fail "the trainer in the user's folder was not refreshed"
cmp -s "/opt/$NAME/doc/Cardinal.txt" "$USERCOPY/doc/Cardinal.txt" ||
    fail "the texts in the user's folder were not refreshed"
[ -f "$USERCOPY/images/$PICTURE" ] || fail "the pictures in the user's folder were not refreshed"
for f in "$LEARNER.sav" "doc/$LEARNER.lrn" "doc/$LEARNER.mock" "doc/$LEARNER.miss" \
    TarvirUvevavaz.ini "my notes.txt"; do
    cmp -s "$WORK/kept/$(basename "$f")" "$USERCOPY/$f" || fail "$f was not kept"
done
[ -z "$(find "$USERCOPY" -name '*.new-*')" ] || fail "the refresh left temporary files"
[ "$(find "$USERCOPY" ! -user "$TESTUSER" | wc -l)" = 0 ] ||
    fail "files in the user's folder belong to someone else"
stop_trainer

# 8. Removing the package leaves the user's folder alone.
dpkg_retry -r "$NAME" || fail "dpkg -r failed"
[ ! -e "/usr/bin/$NAME" ] && [ ! -e "/opt/$NAME" ] || fail "dpkg -r left the program installed"
for f in "$LEARNER.sav" "doc/$LEARNER.lrn" TarvirUvevavaz.exe; do
    [ -f "$USERCOPY/$f" ] || fail "removing the package removed $f from the user's folder"
done
echo "package test passed"
