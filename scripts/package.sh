#!/bin/sh
# Builds the Debian package of the trainer from a normal build and checks it with lintian,
# desktop-file-validate and appstreamcli.
#
#   sh scripts/package.sh [--build DIR] [--out DIR] [--version N] [--no-check]
#
# DIR defaults to build/ (configured and built when needed); the package is written to the --out
# folder (default: the build folder) as tarvik-vuzurira_<N>_<arch>.deb. N is the program version
# number written to doc/ver.txt (default: the build's TARVIK_VERSION_NUMBER); a launcher that
# finds a higher number installed than in a user's copy refreshes that copy.
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build
OUT=
VERSION=
CHECK=1
while [ $# -gt 0 ]; do
    case $1 in
    --build) BUILD=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --version) VERSION=$2; shift 2 ;;
    --no-check) CHECK=0; shift ;;
    *) echo "usage: sh scripts/package.sh [--build DIR] [--out DIR] [--version N] [--no-check]" >&2
       exit 2 ;;
    esac
done
case $VERSION in
*[!0-9]*) echo "package.sh: the version must be a number: $VERSION" >&2; exit 2 ;;
esac
OUT=${OUT:-$BUILD}

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || { sh scripts/deps.sh; break; }
done

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if grep -Eq '^TARVIK_(SANITIZE|FUZZ):BOOL=ON' "$BUILD/CMakeCache.txt"; then
    echo "package.sh: $BUILD is a sanitizer or fuzzing build; package a normal build" >&2
    exit 2
fi
cmake --build "$BUILD" --target TarvirUvevavaz TarvidErevuz stage_content pictures app_icons
[ -n "$VERSION" ] ||
    VERSION=$(sed -n 's/^TARVIK_VERSION_NUMBER:STRING=//p' "$BUILD/CMakeCache.txt")

NAME=tarvik-vuzurira
ARCH=$(dpkg --print-architecture)
DEB=$OUT/${NAME}_${VERSION}_$ARCH.deb
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
STAGE=$WORK/root
mkdir -p "$STAGE" "$OUT"

# The tree of a source install under /usr, with the program folder moved to /opt.
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /usr --strip >/dev/null
mkdir -p "$STAGE/opt"
mv "$STAGE/usr/lib/$NAME" "$STAGE/opt/$NAME"
rmdir "$STAGE/usr/lib"
cmake -DFOLDER="/opt/$NAME" -DOUT="$STAGE/usr/bin/$NAME" -P packaging/linux/launcher.cmake
printf '%s\r\n' "$VERSION" >"$STAGE/opt/$NAME/doc/ver.txt"

DOC=$STAGE/usr/share/doc/$NAME
mkdir -p "$DOC" "$STAGE/usr/share/lintian/overrides"
cp packaging/linux/copyright "$DOC/copyright"
# A version without its own changelog entry (a local rebuild) gets one.
if ! head -n 1 packaging/linux/changelog | grep -q "($VERSION)"; then
    {
        printf '%s (%s) unstable; urgency=medium\n\n' "$NAME" "$VERSION"
        printf '  * Local build of program version %s.\n\n' "$VERSION"
        printf ' -- The Tarvik Vuzurira team <maintainers@tarvikvuzurira.org>  %s\n\n' \
            "$(date -R -u)"
    } >"$WORK/changelog"
fi
cat packaging/linux/changelog >>"$WORK/changelog"
gzip -9nc "$WORK/changelog" >"$DOC/changelog.gz"
gzip -9n "$STAGE/usr/share/man/man1/$NAME.1"
cp packaging/linux/lintian-overrides "$STAGE/usr/share/lintian/overrides/$NAME"

chmod -R u=rwX,go=rX "$STAGE"
chmod 755 "$STAGE/usr/bin/$NAME" "$STAGE/opt/$NAME"/*.exe

# Library dependencies from the binaries themselves; the platform plugins that open a window
# are loaded at run time, so they are named here.
mkdir -p "$WORK/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$NAME" "$NAME" >"$WORK/debian/control"
SHLIBS=$(cd "$WORK" && dpkg-shlibdeps -O "$STAGE/opt/$NAME"/*.exe 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$SHLIBS" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$STAGE/DEBIAN"
(cd "$STAGE" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
    xargs -0 md5sum) >"$STAGE/DEBIAN/md5sums"
chmod 644 "$STAGE/DEBIAN/md5sums"
cat >"$STAGE/DEBIAN/control" <<CONTROL
Package: $NAME
Version: $VERSION
Architecture: $ARCH
Maintainer: The Tarvik Vuzurira team <maintainers@tarvikvuzurira.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$STAGE" | cut -f1)
Depends: $SHLIBS, qt6-qpa-plugins
Recommends: fonts-liberation2, qt6-speech-speechd-plugin, qt6-speech-flite-plugin, speech-dispatcher
Section: education
Priority: optional
Homepage: https://tarvikvuzurira.org/
Description: learner's-licence theory trainer
 Tarvik Vuzurira prepares learners for the theory part of the Tarvik
 learner's-licence test. A learner signs in by name, chooses a course (light
 motor vehicle, heavy motor vehicle or motorcycle), studies road signs, rules
 of the road, driver responsibilities and the controls of the vehicle, and
 answers multiple-choice questions in learn mode or in a scored test mode.
 .
 Every user of the computer runs an own copy of the program from
 ~/.local/share/tarvik-vuzurira, made on first start and refreshed when a
 newer version is installed, so learners keep their progress.
CONTROL
dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB" >/dev/null
echo "package: $DEB ($(du -k "$DEB" | cut -f1) KiB)"

if [ "$CHECK" = 1 ]; then
    SHARE=$STAGE/usr/share
    desktop-file-validate "$SHARE/applications/"*.desktop
    appstreamcli validate --no-net "$SHARE/metainfo/"*.metainfo.xml
    # lintian exits non-zero on errors; its warnings are printed for the reader.
    lintian --fail-on error "$DEB"
    echo "package checks passed"
fi
