#!/bin/sh
# Serves an update server folder (made by publish-update.sh) read-only over FTP on 127.0.0.1 and
# writes the matching TarvirUvevavaz.ini into the program folder: a fresh account with a random
# password, the port and the public key of the folder. Runs until stopped with Ctrl+C.
# Usage: sh scripts/serve-updates.sh [--tls] SERVER_ROOT [PROGRAM_FOLDER [PORT]]
# The program folder defaults to the staged build/program; the port to a free one. With --tls the
# server requires explicit TLS on the control connection (AUTH TLS) and on the data connections
# (PROT P: every file goes encrypted) with a certificate for 127.0.0.1 from its own certificate authority, made afresh in SERVER_ROOT/tls;
# the configuration then says TLS=require and CAFile= that authority's certificate. Without --tls
# it is plain FTP and the configuration says so: TLS=off.
set -eu
tls=
if [ "${1:-}" = --tls ]; then
    tls=1
    shift
fi
if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: sh scripts/serve-updates.sh [--tls] SERVER_ROOT [PROGRAM_FOLDER [PORT]]" >&2
    exit 2
fi
root=$(cd "$1" && pwd)
program=${2:-$(dirname "$0")/../build/program}
port=${3:-}
[ -d "$root/public_html" ] || { echo "serve-updates: $root has no public_html" >&2; exit 1; }
[ -d "$program" ] || { echo "serve-updates: no program folder $program" >&2; exit 1; }

publickey=
[ -f "$root/publickey.txt" ] && publickey=$(cat "$root/publickey.txt")
[ -n "$publickey" ] ||
    echo "serve-updates: $root/publickey.txt is missing; program updates will be refused" >&2

# Debian's python3 has pyftpdlib; another python3 on the PATH may not.
python=/usr/bin/python3
if [ -z "$port" ]; then
    port=$($python -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
fi
user=tarvik
password=$(openssl rand -hex 16)

tlsdir=$root/tls
# Plain FTP sends the password and every file in the clear: for a demonstration on this machine
# only. A real server uses TLS (--tls here); the trainer asks for it unless told TLS=off.
tlsconfig="TLS=off"
if [ -n "$tls" ]; then
    mkdir -p "$tlsdir"
    (umask 077
     openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 \
         -subj "/CN=Tarvik update test CA" -keyout "$tlsdir/ca.key" -out "$tlsdir/ca.pem" \
         2>/dev/null
     openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
         -keyout "$tlsdir/server.key" -out "$tlsdir/server.csr" 2>/dev/null
     printf 'subjectAltName=IP:127.0.0.1\n' > "$tlsdir/san.ext"
     openssl x509 -req -in "$tlsdir/server.csr" -CA "$tlsdir/ca.pem" -CAkey "$tlsdir/ca.key" \
         -CAcreateserial -days 30 -extfile "$tlsdir/san.ext" -out "$tlsdir/server.pem" \
         2>/dev/null
     cat "$tlsdir/server.key" >> "$tlsdir/server.pem")
    tlsconfig="TLS=require
CAFile=$(cd "$tlsdir" && pwd)/ca.pem"
fi

(umask 077 && cat > "$program/TarvirUvevavaz.ini" <<INI
[UpdateServer]
Host=127.0.0.1
Port=$port
Username=$user
Password="$password"
PublicKey=$publickey
$tlsconfig
INI
)
chmod 600 "$program/TarvirUvevavaz.ini"
echo "serving $root on ftp://127.0.0.1:$port/ (read-only, account $user)"
echo "wrote $program/TarvirUvevavaz.ini; stop the server with Ctrl+C"

# The password goes to the server through the environment, never on a command line.
TARVIK_FTP_PASSWORD=$password
export TARVIK_FTP_PASSWORD
exec $python -c 'import os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
root, port, user, certificate = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, os.environ.pop("TARVIK_FTP_PASSWORD"), root, perm="elr")


class Data(TLS_DTPHandler):
    # The trainer starts a data connection TLS handshake as soon as it connects, before its RETR;
    # pyftpdlib would take a connection readable that early for a client gone and close it.
    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if self._ssl_established and not self._initialized:
            return False
        return super().readable()


handler = FTPHandler
if certificate:
    handler = TLS_FTPHandler
    handler.certfile = certificate
    handler.tls_control_required = True
    handler.tls_data_required = True
    handler.dtp_handler = Data
handler.authorizer = authorizer
FTPServer(("127.0.0.1", port), handler).serve_forever()' "$root" "$port" "$user" \
    "${tls:+$tlsdir/server.pem}"
