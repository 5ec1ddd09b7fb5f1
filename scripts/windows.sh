#!/bin/sh
# The Windows build, cross-compiled on Debian 12 with mingw-w64 (posix threads).
#
#   sh scripts/windows.sh           third-party libraries (cached), the programs, the installer
#   sh scripts/windows.sh --deps    only the third-party libraries
#   sh scripts/windows.sh --sign FILE...   only signs the given Windows programs (see below)
#
# OpenSSL, libcurl, libzstd, GoogleTest and qtbase come from Debian's own source packages and are built
# once into $TARVIK_WIN_CACHE (default /var/cache/tarvik-win, outside the clone, so a new clone
# and CI reuse them). Each tree carries a stamp of its source version, the compiler and the
# flags; a tree is rebuilt only when its stamp changes.
set -e
CALLER_DIR=$PWD # --sign takes its files' names relative to the caller's folder
cd "$(dirname "$0")/.."
SRCDIR=$PWD
CACHE=${TARVIK_WIN_CACHE:-/var/cache/tarvik-win}
JOBS=${TARVIK_WIN_JOBS:-2}
HOST=x86_64-w64-mingw32

log() { echo "== windows.sh $(date -u +%H:%M:%S): $*"; }

# ---------------------------------------------------------------------------------------------
# Packages
# ---------------------------------------------------------------------------------------------
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends $missing
    fi
}

# ---------------------------------------------------------------------------------------------
# Code signing
# ---------------------------------------------------------------------------------------------
# With the publisher's code-signing certificate the trainer, the updater, qcheck.exe and the
# installer carry an Authenticode signature (SHA-256, osslsigncode); without one they are built
# unsigned. The certificate comes from the environment:
#   TARVIK_SIGN_PFX=FILE                              a PKCS#12 file with the key and the chain
#   TARVIK_SIGN_CERT=FILE TARVIK_SIGN_KEY=FILE        or PEM: the certificate chain and the key
#   TARVIK_SIGN_PASS=PASSWORD                         the password of either, when it has one
#   TARVIK_SIGN_TIMESTAMP=URL                         an RFC 3161 time-stamping service
#                                                     (optional: signatures then outlive the
#                                                     certificate)
# The password reaches osslsigncode in a file only this user can read, never on a command line.
signing_enabled() { [ -n "${TARVIK_SIGN_PFX:-}" ] || [ -n "${TARVIK_SIGN_CERT:-}" ]; }
# sign_program FILE: signs FILE in place; fails (and leaves FILE as it was) when it cannot.
sign_program() {
    signwork=$(mktemp -d)
    (
        set -e
        umask 077
        set -- -h sha256 -n "Tarvik Vuzurira" -in "$1" -out "$signwork/signed.exe"
        if [ -n "${TARVIK_SIGN_PFX:-}" ]; then
            set -- -pkcs12 "$TARVIK_SIGN_PFX" "$@"
        else
            [ -n "${TARVIK_SIGN_KEY:-}" ] || { echo "TARVIK_SIGN_KEY is not set" >&2; exit 1; }
            set -- -certs "$TARVIK_SIGN_CERT" -key "$TARVIK_SIGN_KEY" "$@"
        fi
        if [ -n "${TARVIK_SIGN_PASS:-}" ]; then
            printf '%s' "$TARVIK_SIGN_PASS" >"$signwork/pass"
            set -- -readpass "$signwork/pass" "$@"
        fi
        if [ -n "${TARVIK_SIGN_TIMESTAMP:-}" ]; then
            set -- -ts "$TARVIK_SIGN_TIMESTAMP" "$@"
        fi
        osslsigncode sign "$@" >/dev/null
    ) && cp "$signwork/signed.exe" "$1"
    signed=$?
    rm -rf "$signwork"
    [ $signed -eq 0 ] || { echo "windows.sh: could not sign $1" >&2; return 1; }
    echo "signed $1"
}
# sign_programs FILE...: signs each when a certificate is given; says so when none is.
sign_programs() {
    if ! signing_enabled; then
        log "no code-signing certificate (TARVIK_SIGN_PFX or TARVIK_SIGN_CERT): unsigned"
        return 0
    fi
    for f in "$@"; do sign_program "$f" || exit 1; done
}

if [ "${1:-}" = "--sign" ]; then
    shift
    signing_enabled || { echo "windows.sh --sign: set TARVIK_SIGN_PFX or TARVIK_SIGN_CERT" >&2; exit 2; }
    install_missing osslsigncode
    cd "$CALLER_DIR"
    sign_programs "$@"
    exit 0
fi

# The native build (for the picture generator and the content) needs what deps.sh installs;
# the cross build adds the toolchain, Wine, NSIS and what building the source packages takes.
sh scripts/deps.sh
install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    wine wine64 fonts-wine nsis dpkg-dev zip perl python3 qt6-base-dev-tools xz-utils \
    debian-archive-keyring osslsigncode

# Debian serves the source packages once a deb-src entry exists.
add_deb_src() {
    list=/etc/apt/sources.list.d/tarvik-deb-src.sources
    if [ ! -f $list ]; then
        log "adding the deb-src entry $list"
        cat >$list <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        apt-get update -q
    fi
}

# Prints the version of source package $1 to build: of the versions apt's lists know, newest
# first, the first one already fetched into the cache or whose .dsc the archive serves (a mirror
# may list a security update it does not carry yet).
source_version() {
    versions=$(apt-cache showsrc "$1" 2>/dev/null |
        awk -v p="$1" '/^Package: /{k=$2} /^Version: /{if (k == p) print $2}' | sort -uVr)
    if [ -z "$versions" ]; then
        apt-get update -q >&2
        versions=$(apt-cache showsrc "$1" 2>/dev/null |
            awk -v p="$1" '/^Package: /{k=$2} /^Version: /{if (k == p) print $2}' | sort -uVr)
    fi
    for v in $versions; do
        if [ -f "$CACHE/src/$1_$v.dsc" ]; then
            echo "$v"
            return 0
        fi
        url=$(apt-get -qq --print-uris source "$1=$v" 2>/dev/null |
            sed -n "s/^'\([^']*\.dsc\)' .*/\1/p" | head -n 1)
        if [ -n "$url" ] && curl -sfI -o /dev/null "$url"; then
            echo "$v"
            return 0
        fi
    done
    echo "no source package $1 the archive serves" >&2
    exit 1
}

# Unpacks source package $1 (version $2) with Debian's patches into $CACHE/build/$1 and prints
# the directory.
unpack_source() {
    mkdir -p "$CACHE/src"
    if [ ! -f "$CACHE/src/$1_$2.dsc" ]; then
        log "fetching the source package $1 $2" >&2
        (cd "$CACHE/src" && apt-get source -q --download-only "$1=$2" >&2)
    fi
    rm -rf "$CACHE/build/$1"
    mkdir -p "$CACHE/build"
    dpkg-source --no-check -x "$CACHE/src/$1_$2.dsc" "$CACHE/build/$1" >&2
    echo "$CACHE/build/$1"
}

compiler_id() {
    echo "gcc $($HOST-g++-posix -dumpfullversion)" \
        "mingw $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
}

# fresh NAME STAMP: true when $CACHE/NAME must be (re)built for STAMP.
fresh() {
    ! { [ -f "$CACHE/$1/.stamp" ] && [ "$(cat "$CACHE/$1/.stamp")" = "$2" ]; }
}

done_stamp() {
    printf '%s' "$2" >"$CACHE/$1/.stamp"
    rm -rf "$CACHE/build/$3"
}

# The CPU time the builds of this run have taken (the compilers' time, whatever the load).
cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' /proc/$$/stat
}

TOOLCHAIN=$CACHE/toolchain-mingw-w64.cmake
NICE="nice -n 19"

build_openssl() {
    flags="mingw64 no-shared no-tests"
    ver=$(source_version openssl)
    stamp="openssl $ver | $flags | $(compiler_id)"
    fresh openssl "$stamp" || return 0
    log "building OpenSSL $ver"
    t0=$(date +%s)
    src=$(unpack_source openssl "$ver")
    rm -rf "$CACHE/openssl"
    (cd "$src" &&
        CC=gcc-posix $NICE ./Configure $flags --cross-compile-prefix=$HOST- \
            --prefix="$CACHE/openssl" --libdir=lib &&
        $NICE make -j"$JOBS" build_libs && make install_dev)
    done_stamp openssl "$stamp" openssl
    log "OpenSSL built in $(($(date +%s) - t0)) s; CPU time so far: $(cpu_seconds) s"
}

# libcurl with CMake, so that its installed package carries CURL_STATICLIB and the Windows
# libraries to its users. HTTP stays compiled in (a Debian patch needs it to link); the trainer
# limits the protocols at run time.
CURL_FLAGS="-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_OPENSSL=ON \
-DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
-DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
-DCURL_DISABLE_DICT=ON -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_POP3=ON \
-DCURL_DISABLE_SMTP=ON -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON -DCURL_DISABLE_RTSP=ON \
-DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_SMB=ON -DENABLE_MANUAL=OFF -DOPENSSL_USE_STATIC_LIBS=ON"

build_curl() {
    ver=$(source_version curl)
    stamp="curl $ver | $CURL_FLAGS | $(compiler_id) | $(sha256sum <"$TOOLCHAIN") |
$(cat "$CACHE/openssl/.stamp")"
    fresh curl "$stamp" || return 0
    log "building libcurl $ver"
    t0=$(date +%s)
    src=$(unpack_source curl "$ver")
    rm -rf "$CACHE/curl"
    # shellcheck disable=SC2086
    $NICE cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DTARVIK_WIN_PREFIXES="$CACHE/openssl" \
        -DOPENSSL_ROOT_DIR="$CACHE/openssl" -DCMAKE_INSTALL_PREFIX="$CACHE/curl" $CURL_FLAGS
    $NICE cmake --build "$src/_build" -j "$JOBS"
    cmake --install "$src/_build"
    done_stamp curl "$stamp" curl
    log "libcurl built in $(($(date +%s) - t0)) s; CPU time so far: $(cpu_seconds) s"
}

# libzstd, which applies program deltas: only the static library, with upstream's CMake build
# (it installs the zstd CMake package the trainer's build looks for). Neither threads (the
# trainer only decompresses) nor the legacy formats are wanted.
ZSTD_FLAGS="-DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_PROGRAMS=OFF \
-DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_CONTRIB=OFF -DZSTD_LEGACY_SUPPORT=OFF \
-DZSTD_MULTITHREAD_SUPPORT=OFF"

build_zstd() {
    ver=$(source_version libzstd)
    stamp="libzstd $ver | $ZSTD_FLAGS | $(compiler_id) | $(sha256sum <"$TOOLCHAIN")"
    fresh zstd "$stamp" || return 0
    log "building libzstd $ver"
    t0=$(date +%s)
    src=$(unpack_source libzstd "$ver")
    rm -rf "$CACHE/zstd"
    # shellcheck disable=SC2086
    $NICE cmake -S "$src/build/cmake" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$CACHE/zstd" $ZSTD_FLAGS
    $NICE cmake --build "$src/_build" -j "$JOBS"
    cmake --install "$src/_build"
    done_stamp zstd "$stamp" libzstd
    log "libzstd built in $(($(date +%s) - t0)) s; CPU time so far: $(cpu_seconds) s"
}

GTEST_FLAGS="-DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON"

build_googletest() {
    ver=$(source_version googletest)
    stamp="googletest $ver | $GTEST_FLAGS | $(compiler_id) | $(sha256sum <"$TOOLCHAIN")"
    fresh googletest "$stamp" || return 0
    log "building GoogleTest $ver"
    t0=$(date +%s)
    src=$(unpack_source googletest "$ver")
    rm -rf "$CACHE/googletest"
    # shellcheck disable=SC2086
    $NICE cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$CACHE/googletest" \
        $GTEST_FLAGS
    $NICE cmake --build "$src/_build" -j "$JOBS"
    cmake --install "$src/_build"
    done_stamp googletest "$stamp" googletest
    log "GoogleTest built in $(($(date +%s) - t0)) s; CPU time so far: $(cpu_seconds) s"
}

# qtbase: shared (the DLLs stay replaceable), Core, Gui, Widgets, Test and the windows platform
# plugin, every third-party part bundled, Debian's host tools (moc, rcc, uic) from /usr. The
# tablet header is missing from Debian's source; Direct2D stays on (the 6.4 windows plugin does
# not link without it).
QT_FLAGS="-DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
-DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
-DFEATURE_network=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
-DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF \
-DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
-DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
-DFEATURE_system_doubleconversion=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_testlib=ON \
-DFEATURE_direct2d=ON"

build_qt() {
    ver=$(source_version qt6-base)
    stamp="qt6-base $ver | $QT_FLAGS | $(compiler_id) | $(sha256sum <"$TOOLCHAIN")"
    fresh qt "$stamp" || return 0
    log "building qtbase $ver (the long one)"
    t0=$(date +%s)
    src=$(unpack_source qt6-base "$ver")
    rm -rf "$CACHE/qt"
    # shellcheck disable=SC2086
    $NICE cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$CACHE/qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake $QT_FLAGS
    $NICE cmake --build "$src/_build" -j "$JOBS"
    cmake --install "$src/_build"
    done_stamp qt "$stamp" qt6-base
    log "qtbase built in $(($(date +%s) - t0)) s; CPU time so far: $(cpu_seconds) s"
}

build_thirdparty() {
    mkdir -p "$CACHE"
    # One build of the cache at a time: a second run waits, then finds the trees stamped.
    exec 9>"$CACHE/.lock"
    if ! flock -n 9; then
        log "waiting for another run to finish building $CACHE"
        flock 9
    fi
    # The toolchain file every cached tree was configured with; Qt's package records this path.
    if ! cmp -s cmake/mingw-w64.cmake "$TOOLCHAIN"; then
        cp cmake/mingw-w64.cmake "$TOOLCHAIN"
    fi
    add_deb_src
    build_openssl
    build_curl
    build_zstd
    build_googletest
    build_qt
}

build_thirdparty
[ "${1:-}" = "--deps" ] && exit 0

# ---------------------------------------------------------------------------------------------
# The programs
# ---------------------------------------------------------------------------------------------
# The picture generator runs on the build machine (its pictures are content): the native build
# makes it, the cross build runs it.
log "native picture generator"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target picgen

WINBUILD=${TARVIK_WIN_BUILD:-build-win}
log "cross build in $WINBUILD"
# ccache, when the machine has it, shares the compiler's work between clones and runs.
LAUNCHER=
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$WINBUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release $LAUNCHER \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DTARVIK_WIN_PREFIXES="$CACHE/openssl;$CACHE/curl;$CACHE/zstd;$CACHE/googletest;$CACHE/qt" \
    -DOPENSSL_ROOT_DIR="$CACHE/openssl" -DOPENSSL_USE_STATIC_LIBS=ON \
    -DTARVIK_HOST_PICGEN="$SRCDIR/build/tools/picgen/picgen" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$WINBUILD" --target TarvirUvevavaz TarvidErevuz qcheck stage_content pictures

PROGRAM=$WINBUILD/program
# The version the installer carries: a doc/ver.txt shipped with the content, else the first
# release, as the trainer reads it.
VERSION=${TARVIK_VERSION:-}
if [ -z "$VERSION" ] && [ -f content/doc/ver.txt ]; then
    VERSION=$(head -n 1 content/doc/ver.txt | tr -d '\r ')
fi
VERSION=${VERSION:-1001}

# The Qt and compiler runtime DLLs beside the programs, as Qt looks for them: its libraries in
# the program's folder, the platform and style plugins in folders of their own there.
log "deploying the DLLs"
GCCLIB=$(dirname "$($HOST-g++-posix -print-file-name=libstdc++-6.dll)")
deploy_runtime() {
    for f in "$CACHE/qt/bin/Qt6Core.dll" "$GCCLIB/libstdc++-6.dll" "$GCCLIB/libgcc_s_seh-1.dll" \
        "$($HOST-g++-posix -print-file-name=libwinpthread-1.dll)"; do
        cp -p "$f" "$1/"
    done
}
deploy_runtime "$PROGRAM"
cp -p "$CACHE/qt/bin/Qt6Gui.dll" "$CACHE/qt/bin/Qt6Widgets.dll" "$PROGRAM/"
mkdir -p "$PROGRAM/platforms" "$PROGRAM/styles"
cp -p "$CACHE/qt/plugins/platforms/qwindows.dll" "$PROGRAM/platforms/"
if [ -f "$CACHE/qt/plugins/styles/qwindowsvistastyle.dll" ]; then
    cp -p "$CACHE/qt/plugins/styles/qwindowsvistastyle.dll" "$PROGRAM/styles/"
fi
# The configuration of a fresh install: the empty sample.
[ -f "$PROGRAM/TarvirUvevavaz.ini" ] || cp content/TarvirUvevavaz.ini "$PROGRAM/"

# The program folder as it is installed: no learner files of a trial run, no stale downloads.
STAGE="$WINBUILD/install/Tarvik Vuzurira"
rm -rf "$WINBUILD/install"
mkdir -p "$STAGE"
for entry in TarvirUvevavaz.exe TarvidErevuz.exe TarvirUvevavaz.ini Questions doc images adds \
    platforms styles Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll; do
    if [ -e "$PROGRAM/$entry" ]; then cp -pr "$PROGRAM/$entry" "$STAGE/"; fi
done
(cd content/doc && find . -type f) | sed 's|^\./||' >"$WINBUILD/content-doc.txt"
for f in "$STAGE"/doc/*; do
    if ! grep -qxF "$(basename "$f")" "$WINBUILD/content-doc.txt"; then rm -rf "$f"; fi
done
rm -f "$STAGE"/*.sav
# Debug symbols stay in the build folder.
for exe in TarvirUvevavaz.exe TarvidErevuz.exe; do
    $HOST-strip "$STAGE/$exe"
done
# Signed after stripping: stripping would drop the signature.
sign_programs "$STAGE/TarvirUvevavaz.exe" "$STAGE/TarvidErevuz.exe"

mkdir -p dist
log "installer"
sh packaging/windows/make-installer.sh "$STAGE" "$VERSION" \
    "$SRCDIR/dist/TarvikVuzurira-$VERSION-setup.exe"
sign_programs "$SRCDIR/dist/TarvikVuzurira-$VERSION-setup.exe"
log "zips"
rm -f "dist/TarvikVuzurira-$VERSION-windows.zip" "dist/TarvikVuzurira-$VERSION-publisher-tools.zip"
(cd "$WINBUILD/install" && zip -qr9 "$SRCDIR/dist/TarvikVuzurira-$VERSION-windows.zip" \
    "Tarvik Vuzurira")
# The publisher's question-bank checker with the DLLs it needs (Qt Core only).
TOOLS=$WINBUILD/publisher-tools
rm -rf "$TOOLS"
mkdir -p "$TOOLS"
cp -p "$WINBUILD/tools/qcheck/qcheck.exe" "$TOOLS/"
$HOST-strip "$TOOLS/qcheck.exe"
sign_programs "$TOOLS/qcheck.exe"
deploy_runtime "$TOOLS"
(cd "$TOOLS" && zip -qr9 "$SRCDIR/dist/TarvikVuzurira-$VERSION-publisher-tools.zip" .)
ls -l dist/
log "done"
