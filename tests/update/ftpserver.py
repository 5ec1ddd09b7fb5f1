"""A loopback FTP server for the update tests.

Usage: ftpserver.py ROOT USER PASSWORD [MODE [CERTFILE]]

Prints "PORT <n>" once it listens on 127.0.0.1, then one line per event: "OPEN <session>",
"CMD <session> <verb> <argument>" (the password is masked, and marked "tls" when it came over
an encrypted control connection), "DATA <session> tls|plain <bytes>" when a data connection
closes (tls: its TLS handshake was made) and "CLOSE <session>". MODE:
  ftp      plain FTP (the default)
  silent   accepts connections and never says a word, like a server that hangs
  trickle  accepts connections and sends its greeting one byte a second
  slow     FTP that waits 100 ms before every reply
  sluggish FTP that waits 400 ms before every reply
  tls      FTP that offers AUTH TLS with the certificate (and key) in CERTFILE
  tlsonly  the same, and refuses a log-in without TLS
  tlscontrol  like tls, but refuses TLS on the data connections (PROT P)
"""
import logging
import os
import socket
import sys
import threading
import time

root, user, password = sys.argv[1:4]


def end_with_parent():
    # The test holds our standard input open; when it goes away, so do we.
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_parent, daemon=True).start()
mode = sys.argv[4] if len(sys.argv) > 4 else "ftp"


def trickle(conn):
    try:
        for byte in b"220 Slow server ready\r\n" * 100:
            conn.sendall(bytes([byte]))
            time.sleep(1)
    except OSError:
        pass


if mode in ("silent", "trickle"):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    print("PORT", sock.getsockname()[1], flush=True)
    while True:
        conn, _ = sock.accept()
        if mode == "trickle":
            threading.Thread(target=trickle, args=(conn,), daemon=True).start()

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

logging.getLogger("pyftpdlib").setLevel(logging.ERROR)
tls = mode in ("tls", "tlsonly", "tlscontrol")
base = TLS_FTPHandler if tls else FTPHandler


class Data(TLS_DTPHandler if tls else DTPHandler):
    _reported = False

    def readable(self):
        # A client may make the data connection's TLS handshake as soon as it connects, before
        # its RETR arrives; pyftpdlib takes a connection that is readable before its transfer
        # starts for a client gone, and closes it. Let the handshake run, then wait for the RETR.
        if getattr(self, "_ssl_accepting", False) or getattr(self, "_ssl_want_read", False):
            return True
        if getattr(self, "_ssl_established", False) and not self._initialized:
            return False
        return super().readable()

    def close(self):
        if not self._reported:
            self._reported = True
            shown = "tls" if getattr(self, "_ssl_established", False) else "plain"
            sent = self.tot_bytes_sent + self.tot_bytes_received
            print("DATA", id(self.cmd_channel), shown, sent, flush=True)
        super().close()



class Handler(base):
    def on_connect(self):
        print("OPEN", id(self), flush=True)

    def on_disconnect(self):
        print("CLOSE", id(self), flush=True)

    def pre_process_command(self, line, cmd, arg):
        shown = arg or ""
        if cmd == "PASS":
            shown = "*** tls" if getattr(self, "_ssl_established", False) else "***"
        print("CMD", id(self), cmd, shown, flush=True)
        return super().pre_process_command(line, cmd, arg)

    def ftp_PROT(self, line):
        if mode == "tlscontrol":
            self.respond("534 Request denied for policy reasons.")
            return
        return super().ftp_PROT(line)

    def respond(self, resp, *args, **kwargs):
        if mode in ("slow", "sluggish"):
            time.sleep(0.1 if mode == "slow" else 0.4)
        return super().respond(resp, *args, **kwargs)


Handler.dtp_handler = Data
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0.1  # tests try wrong passwords on purpose
if base is TLS_FTPHandler:
    Handler.certfile = sys.argv[5]
    Handler.tls_control_required = mode == "tlsonly"
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
