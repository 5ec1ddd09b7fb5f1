"""A loopback FTP server (pyftpdlib) for the download and question-update benchmarks.

Usage: ftpserver.py ROOT USER PASSWORD

Prints "PORT <n>" once it listens on 127.0.0.1 and stays quiet after that, so that the numbers
measure the transfer and not the server's log. It ends when its standard input closes. With
TARVIK_BENCH_FTP_DELAY_MS set it waits that long before every reply, like a distant server.
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]


def end_with_parent():
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_parent, daemon=True).start()
logging.basicConfig(level=logging.WARNING)  # a configured log keeps pyftpdlib quiet
logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
delay = int(os.environ.get("TARVIK_BENCH_FTP_DELAY_MS", "0")) / 1000.0


class Handler(FTPHandler):
    def respond(self, resp, *args, **kwargs):
        if delay:
            time.sleep(delay)
        return super().respond(resp, *args, **kwargs)


Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
