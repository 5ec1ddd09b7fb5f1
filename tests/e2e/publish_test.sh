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
# Small programs of both platforms, with debug information to strip.
printf 'int main(void) { return 0; }\n' > hello.c
cc -g -o trainer hello.c
have_mingw=
if command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1 &&
    command -v x86_64-w64-mingw32-strip >/dev/null 2>&1; then
    x86_64-w64-mingw32-gcc -g -o trainer.exe hello.c
    have_mingw=1
fi

sh "$src/scripts/make-update-key.sh" key.pem > keyline.txt
grep -q '^PublicKey=MCowBQYDK2VwAyEA' keyline.txt || fail "no public key line"
sh "$src/scripts/make-update-key.sh" key.pem 2>/dev/null && fail "an existing key was overwritten"
publish() { sh "$src/scripts/publish-update.sh" "$@"; }
publish --platform linux-x86_64 srv 1002a trainer key.pem questions 2>/dev/null &&
    fail "a version with a folder in it was published"
publish --platform macos srv 1002 trainer key.pem questions 2>/dev/null &&
    fail "an unknown platform was published"
publish --platform windows-x86_64 srv 1002 trainer key.pem questions 2>/dev/null &&
    fail "a Linux program was published for Windows"
printf 'not a key\n' > bad.pem
publish --platform linux-x86_64 srv 1002 trainer bad.pem questions 2>/dev/null &&
    fail "published without a signing key"
[ -z "$(find srv -type f 2>/dev/null)" ] || fail "a failed publication left files: $(find srv -type f)"

openssl pkey -in key.pem -pubout > pub.pem
verify() {
    openssl pkeyutl -verify -pubin -inkey pub.pem -rawin -in "$1" -sigfile "$1.sig" > /dev/null ||
        fail "signature of $1"
}
today=$(date -u +%Y-%m-%d)
updates=srv/public_html/updates

# Linux: the platform's own names, a stripped program, a statement bound to product, platform
# and date, the latest statement and the bank statement.
publish --platform linux-x86_64 --bank-version 7 srv 1002 trainer key.pem questions > out.txt
grep -q 'stripped with strip' out.txt || fail "no word of stripping: $(cat out.txt)"
exe=$updates/TarvirUvevavaz1002-linux-x86_64.exe
[ -f "$exe" ] && [ "$(wc -c < "$exe")" -lt "$(wc -c < trainer)" ] || fail "stripped program"
readelf -S "$exe" | grep -q debug_info && fail "debug information published"
"$exe" || fail "the stripped program does not run"
[ "$(cat $updates/ver-linux-x86_64.txt)" = "$(printf '1002\r')" ] || fail "ver-linux-x86_64.txt"
[ ! -f $updates/ver.txt ] || fail "the Windows version file was written"
rel=$updates/TarvirUvevavaz1002-linux-x86_64.release
verify "$rel"
expected=$(printf 'product=TarvirUvevavaz\nplatform=linux-x86_64\nversion=1002\nfile=TarvirUvevavaz1002-linux-x86_64.exe\nsize=%s\nsha256=%s\ndate=%s' \
    "$(wc -c < "$exe" | tr -d ' ')" "$(sha256sum "$exe" | cut -d' ' -f1)" "$today")
[ "$(cat "$rel")" = "$expected" ] || fail "release statement: $(cat "$rel")"
verify $updates/latest-linux-x86_64.release
[ "$(cat $updates/latest-linux-x86_64.release)" = "$(printf 'product=TarvirUvevavaz\nplatform=linux-x86_64\nversion=1002\ndate=%s' "$today")" ] ||
    fail "latest statement"
q=srv/public_html/questions
[ "$(cat $q/qcount.txt)" = "$(printf '2\r')" ] || fail "qcount.txt"
[ -f $q/2.lrn ] && [ ! -f $q/4.lrn ] || fail "question files"
cmp -s doc/notes.txt $q/notes.txt || fail "notes.txt"
verify $q/questions.release
line() { printf 'file=%s %s %s' "$1" "$(wc -c < "$q/$1" | tr -d ' ')" "$(sha256sum "$q/$1" | cut -d' ' -f1)"; }
[ "$(cat $q/questions.release)" = "$(printf 'version=7\ncount=2\n%s\n%s\n%s' "$(line 1.lrn)" "$(line 2.lrn)" "$(line notes.txt)")" ] ||
    fail "bank statement: $(cat $q/questions.release)"
[ "PublicKey=$(cat srv/publickey.txt)" = "$(cat keyline.txt)" ] || fail "publickey.txt"
[ -z "$(find srv -name '.publish*')" ] || fail "the staging folder was left"

# Windows beside it: the first releases' names; the bank version defaults to the time.
if [ -n "$have_mingw" ]; then
    publish --platform linux-x86_64 srv 1003 trainer.exe key.pem questions 2>/dev/null &&
        fail "a Windows program was published for Linux"
    publish srv 1002 trainer.exe key.pem questions > out.txt
    grep -q 'stripped with x86_64-w64-mingw32-strip' out.txt || fail "no word of stripping"
    [ "$(cat $updates/ver.txt)" = "$(printf '1002\r')" ] || fail "ver.txt"
    [ -f $updates/TarvirUvevavaz1002-linux-x86_64.exe ] || fail "the Linux release went"
    wexe=$updates/TarvirUvevavaz1002.exe
    [ "$(wc -c < $wexe)" -lt "$(wc -c < trainer.exe)" ] || fail "stripped Windows program"
    verify $updates/TarvirUvevavaz1002.release
    grep -qx 'platform=windows-x86_64' $updates/TarvirUvevavaz1002.release || fail "platform line"
    grep -qx 'file=TarvirUvevavaz1002.exe' $updates/TarvirUvevavaz1002.release || fail "file line"
    verify $updates/latest-windows-x86_64.release
    grep -qx "version=$(date -u +%Y%m%d)[0-9][0-9][0-9][0-9][0-9][0-9]" $q/questions.release ||
        fail "default bank version: $(head -n 1 $q/questions.release)"
    # A program signed already (Authenticode) is published as it is.
    if command -v osslsigncode >/dev/null 2>&1; then
        openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Tarvik test signer" \
            -addext extendedKeyUsage=codeSigning -keyout sign.key -out sign.pem 2>/dev/null
        x86_64-w64-mingw32-strip -o stripped.exe trainer.exe
        osslsigncode sign -certs sign.pem -key sign.key -in stripped.exe -out signed.exe \
            > /dev/null
        publish srv 1003 signed.exe key.pem questions > out.txt
        grep -q 'Authenticode' out.txt || fail "signed program: $(cat out.txt)"
        cmp -s signed.exe $updates/TarvirUvevavaz1003.exe || fail "the signed program changed"
        osslsigncode verify -CAfile sign.pem -in $updates/TarvirUvevavaz1003.exe > /dev/null ||
            fail "the published signature"
        publish srv 1002 trainer.exe key.pem questions > /dev/null
    fi
fi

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
grep -q '^TLS=off$' "$ini" || fail "a plain server without TLS=off in the configuration"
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
