#!/usr/bin/env python3
"""A data source written in Python: it serves the link topic Python|rows
and pushes its rows as CSV text every second to every window linked to it.

Run it, then link a window to it:
    examples/links/csv_source.py &
    vantorel-link copy --topic 'Python|rows'
and choose Data, Paste Link (F3) in Vantorel. Stop it with Ctrl+C."""
import math
import os
import selectors
import socket
import sys
import time

TOPIC = ("python", "rows")  # application|topic, in lower case


def socket_path():
    """Where vantorel-link and Vantorel look for the topic's socket."""
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime and os.path.isdir(runtime) and os.stat(runtime).st_uid == os.getuid():
        folder = os.path.join(runtime, "vantorel")
    else:
        folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), "vantorel-%d" % os.getuid())
    os.makedirs(folder, mode=0o700, exist_ok=True)
    return os.path.join(folder, "vantorel-link-%d-%s-%s" % ((os.getuid(),) + TOPIC))


def message(kind, text=b""):
    return b"%s %d\n%s" % (kind, len(text), text)


def main():
    path = socket_path()
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    os.chmod(path, 0o600)
    server.listen()
    server.setblocking(False)
    selector = selectors.DefaultSelector()
    selector.register(server, selectors.EVENT_READ)
    linked = {}  # socket -> bytes received but not yet taken
    rows = []
    next_push = time.monotonic()
    print("serving Python|rows at", path, flush=True)
    try:
        while True:
            for key, _ in selector.select(timeout=0.1):
                if key.fileobj is server:
                    peer, _ = server.accept()
                    selector.register(peer, selectors.EVENT_READ)
                    linked[peer] = None  # not linked until it asks
                    continue
                peer = key.fileobj
                data = peer.recv(65536)
                if not data:
                    selector.unregister(peer)
                    linked.pop(peer, None)
                    peer.close()
                elif data.startswith(b"ADVISE "):  # a hot link: accept it
                    peer.sendall(message(b"ACK") + message(b"DATA", csv(rows)))
                    linked[peer] = True
                else:
                    peer.sendall(message(b"NACK", b"only hot links here"))
            if time.monotonic() >= next_push:
                next_push += 1.0
                t = len(rows) * 0.1
                rows.append("%.1f,%.4f,%.4f" % (t, math.sin(t), math.cos(t)))
                for peer, on in list(linked.items()):
                    if on:
                        peer.sendall(message(b"DATA", csv(rows)))
    except KeyboardInterrupt:
        pass
    finally:
        os.unlink(path)


def csv(rows):
    # A window needs two samples; names in quotes head the columns.
    shown = rows if len(rows) >= 2 else ["0,0,1", "0.1,0.0998,0.995"]
    return ('"t","sin","cos"\n' + "\n".join(shown[-1000:]) + "\n").encode()


if __name__ == "__main__":
    sys.exit(main())
