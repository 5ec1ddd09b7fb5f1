#!/bin/sh
# Makes the Ed25519 key pair that release statements of program updates are signed with, and prints the public key for
# the PublicKey setting of TarvirUvevavaz.ini. Keep the private key file away from the server.
# Usage: sh scripts/make-update-key.sh KEY_FILE
set -eu
if [ $# -ne 1 ]; then
    echo "usage: sh scripts/make-update-key.sh KEY_FILE" >&2
    exit 2
fi
key=$1
if [ -e "$key" ]; then
    echo "make-update-key: $key exists already; not overwritten" >&2
    exit 1
fi
(umask 077 && openssl genpkey -algorithm ed25519 -out "$key")
echo "PublicKey=$(openssl pkey -in "$key" -pubout | sed '1d;$d' | tr -d '\n')"
