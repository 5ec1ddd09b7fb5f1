#!/bin/sh
# The publisher's scripts: a key pair, a published server folder whose signature verifies, and a
# loopback server whose configuration lets a client fetch the version file.
# Usage: sh publish_test.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
mkdir -p questions program doc
printf '1\tlv\tWhy.\r\n' > doc/notes.txt
printf 'one\r\n' > questions/1.lrn
printf 'two\r\n' > questions/2.lrn
printf 'stray\r\n' > questions/4.lrn
printf 'the new trainer\n' > trainer.exe

sh "$src/scripts/make-update-key.sh" key.pem > keyline.txt
grep -q '^PublicKey=MCowBQYDK2VwAyEA' keyline.txt || fail "no public key line"
sh "$src/scripts/make-update-key.sh" key.pem 2>/dev/null && fail "an existing key was overwritten"
sh "$src/scripts/publish-update.sh" srv 1002a trainer.exe key.pem questions 2>/dev/null &&
    fail "a version with a folder in it was published"

sh "$src/scripts/publish-update.sh" srv 1002 trainer.exe key.pem questions > /dev/null
updates=srv/public_html/updates
[ "$(cat srv/public_html/questions/qcount.txt)" = "$(printf '2\r')" ] || fail "qcount.txt"
[ -f srv/public_html/questions/2.lrn ] && [ ! -f srv/public_html/questions/4.lrn ] ||
    fail "question files"
cmp -s doc/notes.txt srv/public_html/questions/notes.txt || fail "notes.txt"
[ "$(cat $updates/ver.txt)" = "$(printf '1002\r')" ] || fail "ver.txt"
cmp -s trainer.exe $updates/TarvirUvevavaz1002.exe || fail "executable"
openssl pkey -in key.pem -pubout > pub.pem
openssl pkeyutl -verify -pubin -inkey pub.pem -rawin -in $updates/TarvirUvevavaz1002.release \
    -sigfile $updates/TarvirUvevavaz1002.release.sig > /dev/null || fail "signature"
expected=$(printf 'version=1002\nfile=TarvirUvevavaz1002.exe\nsize=%s\nsha256=%s' \
    "$(wc -c < trainer.exe | tr -d ' ')" "$(sha256sum trainer.exe | cut -d' ' -f1)")
[ "$(cat $updates/TarvirUvevavaz1002.release)" = "$expected" ] || fail "release statement"
[ "PublicKey=$(cat srv/publickey.txt)" = "$(cat keyline.txt)" ] || fail "publickey.txt"

sh "$src/scripts/serve-updates.sh" srv program > serve.log 2>&1 &
server_pid=$!
ini=program/TarvirUvevavaz.ini
tries=0
until [ -s "$ini" ] && grep -q 'starting FTP server' serve.log; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the server did not start: $(cat serve.log)"
    sleep 0.1
done
grep -q "^PublicKey=$(cat srv/publickey.txt)\$" "$ini" || fail "PublicKey in the configuration"
port=$(sed -n 's/^Port=//p' "$ini")
user=$(sed -n 's/^Username=//p' "$ini")
password=$(sed -n 's/^Password="\(.*\)"$/\1/p' "$ini")
grep -q "$password" serve.log && fail "the password was shown"
got=$(curl -s --max-time 20 -P - -u "$user:$password" "ftp://127.0.0.1:$port/public_html/updates/ver.txt")
[ "$got" = "$(printf '1002\r')" ] || fail "fetched ver.txt: $got"
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=

# The TLS mode: a plain log-in is refused; with the server's own authority it works.
rm -f "$ini"
sh "$src/scripts/serve-updates.sh" --tls srv program > serve.log 2>&1 &
server_pid=$!
tries=0
until [ -s "$ini" ] && grep -q 'starting FTP+SSL server' serve.log; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || fail "the TLS server did not start: $(cat serve.log)"
    sleep 0.1
done
grep -q '^TLS=require$' "$ini" || fail "TLS=require in the configuration"
ca=$(sed -n 's/^CAFile=//p' "$ini")
[ -f "$ca" ] || fail "CAFile"
port=$(sed -n 's/^Port=//p' "$ini")
password=$(sed -n 's/^Password="\(.*\)"$/\1/p' "$ini")
url="ftp://127.0.0.1:$port/public_html/updates/ver.txt"
curl -s --max-time 20 -P - -u "$user:$password" "$url" > /dev/null &&
    fail "a plain log-in was let in"
# The files go encrypted, over a passive data connection with TLS; a plain one is refused.
curl -s --max-time 20 --ftp-pasv --ftp-ssl-control --cacert "$ca" -u "$user:$password" "$url" \
    > /dev/null && fail "a file went over a plain data connection"
got=$(curl -s --max-time 20 --ftp-pasv --ssl-reqd --cacert "$ca" -u "$user:$password" "$url")
[ "$got" = "$(printf '1002\r')" ] || fail "fetched ver.txt over TLS: $got"
echo "publish and serve: ok"
