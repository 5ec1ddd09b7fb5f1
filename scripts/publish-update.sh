#!/bin/sh
# Lays out an update server folder:
#   SERVER_ROOT/public_html/questions  qcount.txt and the question bank 1.lrn .. N.lrn
#   SERVER_ROOT/public_html/updates    ver.txt, TarvirUvevavaz<VERSION>.exe and its signature
#   SERVER_ROOT/publickey.txt          the public key of KEY_FILE, for serve-updates.sh
# Usage: sh scripts/publish-update.sh SERVER_ROOT VERSION EXECUTABLE KEY_FILE [QUESTIONS_FOLDER]
# The question bank defaults to the staged build/program/Questions.
set -eu
if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: sh scripts/publish-update.sh SERVER_ROOT VERSION EXECUTABLE KEY_FILE" \
         "[QUESTIONS_FOLDER]" >&2
    exit 2
fi
root=$1 version=$2 exe=$3 key=$4
questions=${5:-$(dirname "$0")/../build/program/Questions}

# The version becomes part of a file name on the server and in every program folder.
case $version in
    '' | . | .. | */* | *\\* | *:* | *' ')
        echo "publish-update: the version must be a plain name such as 1002" >&2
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
else
    echo "publish-update: no question files in $questions; question bank left out" >&2
fi

updates=$root/public_html/updates
name=TarvirUvevavaz$version.exe
cp "$exe" "$updates/$name"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$updates/$name" -out "$updates/$name.sig"
# ver.txt last: a trainer that sees the new version finds its files complete.
printf '%s\r\n' "$version" > "$updates/ver.txt"
openssl pkey -in "$key" -pubout | sed '1d;$d' | tr -d '\n' > "$root/publickey.txt"
echo "published version $version and $count question files in $root"
