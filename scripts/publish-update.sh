#!/bin/sh
# Lays out an update server folder:
#   SERVER_ROOT/public_html/questions  qcount.txt, the question bank 1.lrn .. N.lrn and notes.txt
#   SERVER_ROOT/public_html/updates    ver.txt, TarvirUvevavaz<VERSION>.exe and its signed release
#                                      statement TarvirUvevavaz<VERSION>.release (+ .release.sig)
#   SERVER_ROOT/publickey.txt          the public key of KEY_FILE, for serve-updates.sh
# Usage: sh scripts/publish-update.sh SERVER_ROOT VERSION EXECUTABLE KEY_FILE [QUESTIONS_FOLDER]
# The question bank defaults to the staged build/program/Questions; the question notes are the
# doc/notes.txt beside it.
set -eu
if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: sh scripts/publish-update.sh SERVER_ROOT VERSION EXECUTABLE KEY_FILE" \
         "[QUESTIONS_FOLDER]" >&2
    exit 2
fi
root=$1 version=$2 exe=$3 key=$4
questions=${5:-$(dirname "$0")/../build/program/Questions}

# The version becomes part of a file name on the server and in every program folder, and the
# trainer installs only a version that is a greater number than its own.
case $version in
    '' | *[!0-9]*)
        echo "publish-update: the version must be a number such as 1002" >&2
        exit 2 ;;
esac
[ -f "$exe" ] || { echo "publish-update: no executable $exe" >&2; exit 1; }
[ -f "$key" ] || { echo "publish-update: no key file $key" >&2; exit 1; }

mkdir -p "$root/public_html/questions" "$root/public_html/updates"

# The bank: files 1.lrn .. N.lrn without a gap; qcount.txt names N.
count=0
if [ -d "$questions" ]; then
    while [ -f "$questions/$((count + 1)).lrn" ]; do
        count=$((count + 1))
        cp "$questions/$count.lrn" "$root/public_html/questions/$count.lrn"
    done
fi
if [ "$count" -gt 0 ]; then
    printf '%s\r\n' "$count" > "$root/public_html/questions/qcount.txt"
    notes=$questions/../doc/notes.txt
    if [ -f "$notes" ]; then
        cp "$notes" "$root/public_html/questions/notes.txt"
    else
        rm -f "$root/public_html/questions/notes.txt"
    fi
else
    echo "publish-update: no question files in $questions; question bank left out" >&2
fi

updates=$root/public_html/updates
name=TarvirUvevavaz$version.exe
cp "$exe" "$updates/$name"
# The signed statement names the version, the file, its size and its SHA-256: a trainer installs
# the file only when all four match, so an old build under a new name is refused.
statement=$updates/TarvirUvevavaz$version.release
size=$(wc -c < "$exe" | tr -d ' ')
sha=$(openssl dgst -sha256 -r "$exe" | cut -d' ' -f1)
printf 'version=%s\nfile=%s\nsize=%s\nsha256=%s\n' "$version" "$name" "$size" "$sha" > "$statement"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$statement" -out "$statement.sig"
# ver.txt last: a trainer that sees the new version finds its files complete.
printf '%s\r\n' "$version" > "$updates/ver.txt"
openssl pkey -in "$key" -pubout | sed '1d;$d' | tr -d '\n' > "$root/publickey.txt"
echo "published version $version and $count question files in $root"
