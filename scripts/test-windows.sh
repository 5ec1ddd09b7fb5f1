#!/bin/sh
# The Windows tests, on Debian: builds the Windows programs and installer (scripts/windows.sh),
# runs the unit tests that need no Linux-only part cross-compiled under Wine (CTest with Wine as
# the cross-compiling emulator), then the real-window test of the installed trainer under Wine
# and Xvfb (tests/windows/wine_window_test.sh).
#
# Not run under Wine, and why: the update, end-to-end and hardening tests start the Linux FTP
# server (and the soak reads Linux process figures) from inside the test program; the picture
# generator's tests run the Linux picture generator; the kill-while-saving test signals
# processes with POSIX signals from a Linux harness; the Linux smoke and random-input tests drive
# a Linux window.
# The real-window test covers the FTP download and program update end to end on Windows.
# One test skips itself under Wine: the updater's test with a trainer file that cannot be replaced
# makes it immutable with chattr, which a Windows program cannot run.
set -eu
cd "$(dirname "$0")/.."
SRCDIR=$PWD
WINBUILD=${TARVIK_WIN_BUILD:-build-win}
CACHE=${TARVIK_WIN_CACHE:-/var/cache/tarvik-win}
# Displays of their own, so parallel runs of other tests keep theirs.
UNIT_DISPLAY=${TARVIK_WINE_DISPLAY:-170}
WINDOW_DISPLAY=$((UNIT_DISPLAY + 1))
t0=$(date +%s)

sh scripts/windows.sh
t_build=$(date +%s)
# The window test's tools (Xvfb and xdotool come with deps.sh); ImageMagick takes its screenshot.
for p in xvfb xdotool xauth imagemagick python3-pyftpdlib; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="${missing:-} $p"
done
if [ -n "${missing:-}" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

# The test programs that run under Wine: every test folder but the Linux-only ones above.
WINE_TEST_TARGETS="platform_tests engine_tests rtf_tests shell_tests study_tests practice_tests
qcheck_tests content_tests qcheck updater_tests platform_seam_tests"
# shellcheck disable=SC2086
cmake --build "$WINBUILD" --target $WINE_TEST_TARGETS
# Tests of programs not built here, and plain tests that run Linux commands: the Debian package
# test, the Linux smoke tests and the readiness one (X11 tools on a Linux window, like the
# random-input test), the
# kill-while-saving tests (POSIX signals), the publisher scripts' test, and the report made on a
# machine with no display at all (a Linux server's case: Windows always has a display, and a
# Windows program under Wine needs the X display it would be started without).
EXCLUDE='_NOT_BUILT$|^smoke_|^readiness_real_window$|^fault_kill_while_saving|^monkey_random_input$|^UpdateScripts\.|^package_install$|^ProgressReport\.CommandLineWithoutADisplay'

WORK=$(mktemp -d /tmp/tarvik-wine.XXXXXX)
XVFB=
cleanup() {
    wineserver -k 2>/dev/null || true
    if [ -n "$XVFB" ]; then kill "$XVFB" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

. tests/windows/wineprefix.sh
wine_prefix "$WORK/prefix"
# The tests name files of the build by their Linux paths. Those resolve on drive Z: (the root
# of the Linux file system) only when the current folder is there, so the temporary folders the
# tests work in are there too.
mkdir -p "$WORK/temp"
WTEMP="Z:$(echo "$WORK/temp" | tr / '\\')"
wine reg add 'HKCU\Environment' /v TEMP /d "$WTEMP" /f >/dev/null 2>&1
wine reg add 'HKCU\Environment' /v TMP /d "$WTEMP" /f >/dev/null 2>&1
# The DLLs: Qt's, and the compiler's runtime. Qt finds its plugins beside its own DLLs (the test
# programs: the cache's plugins folder; the programs of program/: the platforms folder deployed
# there). Wine hands no QT_* variable of this environment to Windows programs: the test programs
# choose their Qt platform themselves (tests/CMakeLists.txt).
winpath() { echo "Z:$1" | tr / '\\'; }
GCCLIB=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
PTHREADLIB=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
WINEPATH="$(winpath "$CACHE/qt/bin");$(winpath "$GCCLIB");$(winpath "$PTHREADLIB")"
export WINEPATH

Xvfb :"$UNIT_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=:$UNIT_DISPLAY
# One Wine server for all the test programs: each starts in a fraction of a second then. The
# registry edits above may have left theirs running, which -p would refuse.
wineserver -w
wineserver -p
echo "== unit tests under Wine"
# The first Windows program of a fresh prefix starts Wine's desktop process; made here, outside
# the time limit of CTest's listing of the tests (which it once overran).
(cd "$WINBUILD" && timeout 120 wine tests/engine/engine_tests.exe --gtest_list_tests \
    >/dev/null 2>&1) || true
# The test programs run on Qt's windows platform, on the display above.
(cd "$WINBUILD" && ctest --output-on-failure -j2 -E "$EXCLUDE")
wineserver -k || true
kill "$XVFB" 2>/dev/null || true
XVFB=
t_unit=$(date +%s)

echo "== real-window test under Wine"
VERSION=$(ls dist/TarvikVuzurira-*-setup.exe | sed -n 's/.*TarvikVuzurira-\(.*\)-setup\.exe$/\1/p' |
    sort -V | tail -n 1)
TARVIK_WINE_SHOT=${TARVIK_WINE_SHOT:-$SRCDIR/$WINBUILD/wine-menu.png} \
    sh tests/windows/wine_window_test.sh "$SRCDIR" "dist/TarvikVuzurira-$VERSION-setup.exe" \
    "$VERSION" "$WORK/window" "$WINDOW_DISPLAY"
t_end=$(date +%s)
echo "test-windows.sh: build $((t_build - t0)) s, unit tests $((t_unit - t_build)) s," \
    "window test $((t_end - t_unit)) s"
