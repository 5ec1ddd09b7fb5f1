#!/bin/sh
# Code signing of the Windows programs by scripts/windows.sh --sign, on a small PE program built
# here with mingw-w64: with a password-protected PKCS#12 file and with a PEM certificate and
# key, both throw-away certificates made with openssl; the signatures verify with osslsigncode
# against that certificate, and a changed byte or another certificate does not.
# Usage: sh sign_test.sh SOURCE_DIR
set -eu
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

printf 'int main(void) { return 0; }\n' > hello.c
x86_64-w64-mingw32-gcc -s -o hello.exe hello.c
cert() { # cert NAME: NAME.key and NAME.pem, self-signed for code signing
    openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Tarvik test $1" \
        -addext extendedKeyUsage=codeSigning -keyout "$1.key" -out "$1.pem" 2>/dev/null
}
cert signer
cert other
openssl pkcs12 -export -inkey signer.key -in signer.pem -out signer.pfx -passout pass:'pw with spaces'
verifies() { osslsigncode verify -CAfile "$2" -in "$1" > /dev/null 2>&1; }

verifies hello.exe signer.pem && fail "an unsigned program verified"
sh "$src/scripts/windows.sh" --sign hello.exe 2>/dev/null && fail "--sign without a certificate"

cp hello.exe pfx.exe
TARVIK_SIGN_PFX=signer.pfx TARVIK_SIGN_PASS='pw with spaces' \
    sh "$src/scripts/windows.sh" --sign pfx.exe > out.txt || fail "signing with the PKCS#12 file"
grep -q 'signed pfx.exe' out.txt || fail "no word of signing: $(cat out.txt)"
verifies pfx.exe signer.pem || fail "the PKCS#12 signature does not verify"
verifies pfx.exe other.pem && fail "verified against another certificate"

cp hello.exe wrongpass.exe
TARVIK_SIGN_PFX=signer.pfx TARVIK_SIGN_PASS=wrong \
    sh "$src/scripts/windows.sh" --sign wrongpass.exe > /dev/null 2>&1 &&
    fail "signed with a wrong password"
cmp -s hello.exe wrongpass.exe || fail "a failed signing changed the program"

cp hello.exe pem.exe
TARVIK_SIGN_CERT=signer.pem TARVIK_SIGN_KEY=signer.key \
    sh "$src/scripts/windows.sh" --sign pem.exe > /dev/null || fail "signing with PEM files"
verifies pem.exe signer.pem || fail "the PEM signature does not verify"

# A byte changed after signing breaks the signature.
size=$(wc -c < pem.exe)
printf 'X' | dd of=pem.exe bs=1 seek=$((size / 3)) conv=notrunc 2>/dev/null
verifies pem.exe signer.pem && fail "a changed program verified"
echo "windows signing: ok"
