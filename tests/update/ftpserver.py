"""A loopback FTP server for the update tests.

Usage: ftpserver.py ROOT USER PASSWORD [silent]

Prints "PORT <n>" once it listens on 127.0.0.1, then one line per event: "OPEN <session>",
"CMD <session> <verb> <argument>" (the password is masked) and "CLOSE <session>". With "silent"
it accepts connections and never says a word, like a server that hangs.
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
silent = len(sys.argv) > 4 and sys.argv[4] == "silent"

if silent:
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    print("PORT", sock.getsockname()[1], flush=True)
    while True:
        time.sleep(3600)

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.getLogger("pyftpdlib").setLevel(logging.ERROR)


class Handler(FTPHandler):
    def on_connect(self):
        print("OPEN", id(self), flush=True)

    def on_disconnect(self):
        print("CLOSE", id(self), flush=True)

    def pre_process_command(self, line, cmd, arg):
        shown = "***" if cmd == "PASS" else (arg or "")
        print("CMD", id(self), cmd, shown, flush=True)
        return super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0.1  # tests try wrong passwords on purpose
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
