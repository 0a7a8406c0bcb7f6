"""Helpers for the link tests: real programs started offscreen, and a
small peer that speaks the link messages ("KIND LENGTH\\n" + bytes)."""
import os
import shutil
import socket
import subprocess
import tempfile
import time


def encode(kind, text=b""):
    if isinstance(text, str):
        text = text.encode()
    return kind.encode() + b" " + str(len(text)).encode() + b"\n" + text


def socket_name(topic, uid=None):
    """The socket file name of a topic "application|topic"."""
    uid = os.getuid() if uid is None else uid
    app, _, rest = topic.partition("|")

    def enc(part):
        out = ""
        for ch in part.lower().encode():
            c = chr(ch)
            out += c if c.isdigit() or "a" <= c <= "z" else "_%02x" % ch
        return out

    return "vantorel-link-%d-%s-%s" % (uid, enc(app), enc(rest))


def wait_for(condition, timeout=10.0, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


class Peer:
    """One conversation with a served topic."""

    def __init__(self, path, timeout=10.0):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.buffer = b""

    def send(self, kind, text=b""):
        self.sock.sendall(encode(kind, text))

    def receive(self):
        """The next whole message as (kind, bytes); None when the peer closed."""
        while True:
            eol = self.buffer.find(b"\n")
            if eol >= 0:
                kind, _, length = self.buffer[:eol].partition(b" ")
                end = eol + 1 + int(length)
                if len(self.buffer) >= end:
                    body = self.buffer[eol + 1:end]
                    self.buffer = self.buffer[end:]
                    return kind.decode(), body
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                return None
            self.buffer += chunk

    def execute(self, command):
        self.send("EXEC", command)
        return self.receive()

    def close(self):
        self.sock.close()


def data_rows(text):
    """The numeric rows of a data file text, as lists of floats."""
    rows = []
    seen_marker = False
    for line in text.decode(errors="replace").splitlines():
        if not seen_marker:
            seen_marker = line.strip().lower() == "data"
            continue
        parts = [p for p in line.replace(",", " ").split() if p]
        if not parts:
            continue
        try:
            rows.append([float(p) for p in parts])
        except ValueError:
            break
    return rows


class Session:
    """A fresh per-user setting: runtime folder, settings folder, home."""

    def __init__(self, build):
        self.build = build
        self.root = tempfile.mkdtemp(prefix="vtlink-")
        self.env = dict(os.environ)
        for name in ("runtime", "ini", "home"):
            os.makedirs(os.path.join(self.root, name), mode=0o700)
        self.env.update(
            QT_QPA_PLATFORM="offscreen",
            XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"),
            windir=os.path.join(self.root, "ini"),
            HOME=os.path.join(self.root, "home"),
        )
        self.processes = []

    @property
    def folder(self):
        return os.path.join(self.env["XDG_RUNTIME_DIR"], "vantorel")

    def socket_path(self, topic):
        return os.path.join(self.folder, socket_name(topic))

    def start_program(self, topic, env=None):
        program = os.path.join(self.build, "app", "vantorel")
        p = subprocess.Popen([program, "'%s'" % topic], env=env or self.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(p)
        path = self.socket_path("Vantorel|" + topic)
        if not wait_for(lambda: self.answers(path), 20):
            raise RuntimeError("the program serving %s did not start" % topic)
        # A window size that offscreen runs do not give by themselves.
        self.link(["exec", "--topic", topic, "display=0,0,1400,1000"])
        return p

    def answers(self, path):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(path)
                return True
            except OSError:
                return False

    def link(self, args, **kw):
        tool = os.path.join(self.build, "app", "vantorel-link")
        return subprocess.run([tool] + args, env=self.env, capture_output=True, text=True,
                              timeout=60, **kw)

    def start_link(self, args):
        tool = os.path.join(self.build, "app", "vantorel-link")
        p = subprocess.Popen([tool] + args, env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        self.processes.append(p)
        return p

    def window(self, topic, slot, timeout=10.0):
        """The rows of a program's window, through a hot link to it."""
        peer = Peer(self.socket_path("Vantorel|" + topic), timeout)
        try:
            peer.send("ADVISE", "w%d" % slot)
            answer = peer.receive()
            if answer is None or answer[0] != "ACK":
                return None
            kind, text = peer.receive()
            return data_rows(text) if kind == "DATA" else None
        finally:
            peer.close()

    def close(self):
        for p in self.processes:
            if p.stdout:
                p.stdout.close()
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0
