#!/bin/sh
# Writes the Windows installer of a staged program folder with makensis.
# Usage: sh packaging/windows/make-installer.sh PROGRAM_FOLDER VERSION OUTPUT_EXE
set -eu
[ $# -eq 3 ] || { echo "usage: make-installer.sh PROGRAM_FOLDER VERSION OUTPUT_EXE" >&2; exit 2; }
src=$(cd "$1" && pwd) version=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the uninstaller removes: every entry the package brings, except the doc folder and the
# configuration, which hold what the learner and the school made.
(cd "$src" && for e in *; do
    case $e in
        doc | TarvirUvevavaz.ini) ;;
        *) if [ -d "$e" ]; then
               printf 'RMDir /r "$INSTDIR\\%s"\n' "$e"
           else
               printf 'Delete "$INSTDIR\\%s"\n' "$e"
           fi ;;
    esac
done) >"$work/uninstall-files.nsh"

makensis -V2 -DVERSION="$version" -DSRC="$src" -DUNLIST="$work/uninstall-files.nsh" \
    -DOUTFILE="$out" "$here/installer.nsi"
