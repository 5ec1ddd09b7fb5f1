"""A loopback FTP server (pyftpdlib) for the download and question-update benchmarks.

Usage: ftpserver.py ROOT USER PASSWORD

Prints "PORT <n>" once it listens on 127.0.0.1 and stays quiet after that, so that the numbers
measure the transfer and not the server's log. It ends when its standard input closes. With
TARVIK_BENCH_FTP_DELAY_MS set it waits that long before every reply, like a distant server.
With TARVIK_BENCH_FTP_BYTES set to a file name it keeps in that file the number of bytes that
went over the wire so far, both ways: commands, replies and every data connection's bytes.
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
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
bytes_file = os.environ.get("TARVIK_BENCH_FTP_BYTES")
wire_bytes = 0


def count(n):
    global wire_bytes
    if not bytes_file:
        return
    wire_bytes += n
    with open(bytes_file, "w") as f:
        f.write(str(wire_bytes))


class Data(DTPHandler):
    def close(self):
        if not getattr(self, "_counted", False):
            self._counted = True
            count(self.get_transmitted_bytes())
        super().close()


class Handler(FTPHandler):
    def respond(self, resp, *args, **kwargs):
        if delay:
            time.sleep(delay)
        return super().respond(resp, *args, **kwargs)

    def push(self, data):
        count(len(data))
        super().push(data)

    def collect_incoming_data(self, data):
        count(len(data))
        super().collect_incoming_data(data)


Handler.authorizer = authorizer
Handler.dtp_handler = Data
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
