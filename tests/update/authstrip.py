"""A man in the middle for the TLS tests: relays an FTP control connection to the real server,
but answers AUTH TLS and AUTH SSL itself with 534, as an attacker on the path who wants the
client to carry on in plain FTP would.

Usage: authstrip.py SERVER_PORT

Prints "PORT <n>" once it listens on 127.0.0.1, then "SAW <line>" for every line a client sent
it, exactly as it crossed the wire.
"""
import os
import socket
import sys
import threading

server_port = int(sys.argv[1])


def end_with_parent():
    # The test holds our standard input open; when it goes away, so do we.
    sys.stdin.buffer.read()
    os._exit(0)


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def shut(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def relay(source, handle, *others):
    """Hands what arrives on source to handle until source ends or fails, then shuts source and
    the others down."""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            handle(data)
    except OSError:
        pass
    shut(source, *others)


def session(client):
    server = socket.create_connection(("127.0.0.1", server_port))
    threading.Thread(target=relay, args=(server, client.sendall, client), daemon=True).start()
    pending = b""

    def lines(data):
        nonlocal pending
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            say("SAW " + line.rstrip(b"\r").decode("latin-1"))
            if line.upper().startswith(b"AUTH "):
                client.sendall(b"534 Request denied for policy reasons.\r\n")
            else:
                server.sendall(line + b"\n")

    relay(client, lines, server)


threading.Thread(target=end_with_parent, daemon=True).start()
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
say("PORT %d" % listener.getsockname()[1])
while True:
    conn, _ = listener.accept()
    threading.Thread(target=session, args=(conn,), daemon=True).start()
