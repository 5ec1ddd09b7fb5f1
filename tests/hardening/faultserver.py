"""A loopback FTP server that fails on purpose, for the fault tests.

Usage: faultserver.py ROOT USER PASSWORD MODE [BYTES]

Prints "PORT <n>" once it listens on 127.0.0.1. MODE:
  die    serves files, and kills its own process (SIGKILL, no goodbye) once BYTES bytes of file
         data have gone out in all
  freeze serves files, and once BYTES bytes have gone out stops answering on every connection
         while keeping them open
  silent accepts connections and never says a word
Data goes out at about 200 KB/s, so a fault lands in the middle of a transfer.
"""
import os
import signal
import socket
import sys
import threading
import time

root, user, password, mode = sys.argv[1:5]
limit = int(sys.argv[5]) if len(sys.argv) > 5 else 0


def end_with_parent():
    # The test holds our standard input open; when it goes away, so do we.
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_parent, daemon=True).start()

if mode == "silent":
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    print("PORT", sock.getsockname()[1], flush=True)
    while True:
        time.sleep(3600)

import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
sent = 0


class FaultyDTP(ThrottledDTPHandler):
    write_limit = 200 * 1024

    def send(self, data):
        global sent
        n = super().send(data)
        sent += n
        if sent >= limit:
            if mode == "die":
                os.kill(os.getpid(), signal.SIGKILL)
            else:
                # The whole server stands still: no data, no replies, no closed connection.
                while True:
                    time.sleep(3600)
        return n


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.dtp_handler = FaultyDTP
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
