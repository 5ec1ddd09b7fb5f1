#!/bin/sh
# Installs the Debian packages the build, the tests and the demo update server need, when missing.
set -e
PKGS="g++ cmake ninja-build ccache qt6-base-dev libcurl4-openssl-dev libssl-dev libgtest-dev \
python3-pyftpdlib python3-openssl openssl xvfb xdotool xauth fonts-liberation fonts-liberation2 \
fonts-dejavu-core curl xclip poppler-utils clang libclang-rt-14-dev \
dpkg-dev lintian desktop-file-utils appstream \
qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin speech-dispatcher \
speech-dispatcher-flite at-spi2-core python3-pyatspi dbus zstd libzstd-dev"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends $missing
fi
