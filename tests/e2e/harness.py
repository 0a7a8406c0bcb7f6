"""End-to-end harness: the real program on a real X display, driven as a
person drives it.

Each test gets its own Xvfb (a free display picked by the server itself),
the openbox window manager, fresh settings and runtime folders, and the
program started with the test-only probe (VT_E2E_PROBE), through which the
test reads what a person would see: the status line, the plot windows'
geometry, message boxes, and each plot window's picture on the screen
compared with a fresh replay of its own recording.

A test file defines functions named test_*(app) and ends with
    if __name__ == "__main__": harness.main(globals())
See README.md beside this file.
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import traceback

DEFAULT_SCREEN = "1600x1000"


class E2eError(AssertionError):
    pass


def load_factor():
    """How many times over the machine's cores are asked for (at least 1)."""
    try:
        return max(1.0, min(6.0, os.getloadavg()[0] / (os.cpu_count() or 1)))
    except OSError:
        return 1.0


def wait_for(condition, timeout=15.0, what="a condition", interval=0.05):
    """Polls condition() until it returns a true value, which is returned.
    Raises E2eError naming `what` at the deadline. On a machine busier
    than it has cores, the deadline stretches with the load: Xvfb, the
    window manager and the program then all get less of a core."""
    timeout *= load_factor()
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (OSError, ValueError, KeyError, E2eError) as e:
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error})" if last_error else ""
            raise E2eError(f"timed out after {timeout:.0f} s waiting for {what}{extra}")
        time.sleep(interval)


class Display:
    """Xvfb with openbox on a display number chosen by the server."""

    def __init__(self, screen=DEFAULT_SCREEN, window_manager=True):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{screen}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.xvfb.kill()
            raise E2eError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(self._wm_running, 10, "openbox to manage the display")

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True)
        return "window id" in out.stdout

    def close(self):
        for p in (self.wm, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()


class App:
    """The program under test on its display."""

    def __init__(self, program, outdir, args=(), screen=DEFAULT_SCREEN, settings=None, env=None,
                 window_manager=True, wait_idle=True):
        self.outdir = outdir
        os.makedirs(outdir, exist_ok=True)
        self.work = tempfile.mkdtemp(prefix="vt-e2e-")
        self.display = Display(screen, window_manager)
        run_dir = os.path.join(self.work, "run")
        os.mkdir(run_dir, 0o700)
        home = os.path.join(self.work, "home")
        os.mkdir(home)
        self.settings_dir = os.path.join(self.work, "settings")
        os.mkdir(self.settings_dir)
        if settings is not None:
            with open(os.path.join(self.settings_dir, "WIN.INI"), "w", newline="") as f:
                f.write(settings)
        self.probe_path = os.path.join(run_dir, "probe")
        self.env = dict(self.display.env, HOME=home, windir=self.settings_dir, XDG_RUNTIME_DIR=run_dir,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"), VT_E2E_PROBE=self.probe_path)
        if env:
            self.env.update(env)
        self.log = open(os.path.join(outdir, "program.log"), "w")
        self.process = subprocess.Popen([program, *args], env=self.env, stdout=self.log, stderr=self.log,
                                        cwd=self.work)
        self._sock = None
        wait_for(lambda: self._try_state(), 20, "the program's probe to answer")
        wait_for(lambda: self.state()["main"]["w"] > 100, 20, "the main window")
        if wait_idle:
            self.wait_idle()

    # --- the probe -------------------------------------------------------
    def _connect(self):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(20)
        s.connect(self.probe_path)
        self._sock = s
        self._buf = b""

    def _try_state(self):
        if self.process.poll() is not None:
            raise E2eError(f"the program ended with status {self.process.returncode}")
        if not os.path.exists(self.probe_path):
            return None
        return self.state()

    def ask(self, line):
        """Sends one probe command and returns its JSON answer."""
        if self.process.poll() is not None:
            raise E2eError(f"the program ended with status {self.process.returncode}")
        if self._sock is None:
            self._connect()
        try:
            self._sock.sendall(line.encode() + b"\n")
            while b"\n" not in self._buf:
                chunk = self._sock.recv(65536)
                if not chunk:
                    raise OSError("probe closed")
                self._buf += chunk
        except OSError:
            self._sock.close()
            self._sock = None
            raise
        answer, self._buf = self._buf.split(b"\n", 1)
        return json.loads(answer)

    def state(self):
        return self.ask("state")

    def widget(self, name):
        """Geometry (screen coordinates), enabled state and text of the
        first visible widget with that object name, or None."""
        w = self.ask("widget " + name)
        return None if "error" in w else w

    def window(self, slot):
        for w in self.state()["windows"]:
            if w["slot"] == slot:
                return w
        return None

    def windows(self):
        return self.state()["windows"]

    def status(self):
        return self.state()["status"]

    def message_boxes(self):
        return [t for t in self.state()["topLevels"] if "text" in t]

    def compare(self, slot, save=True, overlay=True):
        """Pixels that differ between the screen's picture of the slot and a
        fresh replay of its recording at the same size, with the marker and
        zoom box of active mode over it (overlay=False: the picture alone)."""
        return self.ask(f"compare {slot} {self.outdir if save else '-'}{'' if overlay else ' bare'}")

    def grab(self, slot, path):
        return self.ask(f"grab {slot} {path}")

    def wait_idle(self, timeout=30):
        """Until no work runs (busy code 0) and no paint is pending."""
        def idle():
            s = self.state()
            return s["busyCode"] == 0 and s
        return wait_for(idle, timeout, "the program to be idle")

    def wait_picture(self, slot, timeout=10, tolerance=0):
        """Until the slot's picture on the screen is its fresh replay."""
        last = {}

        def same():
            last.update(self.compare(slot))
            return last.get("diff", 1) <= tolerance
        try:
            return wait_for(same, timeout, f"window {slot}'s picture to match its replay")
        except E2eError as e:
            raise E2eError(f"{e}: {last}") from None

    # --- a person's actions ----------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def key(self, *keys):
        """Key presses in xdotool's names: "F8", "ctrl+o", "Escape", "Up"."""
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, check=True,
                             capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # xdotool's --sync waits for a motion event, which never comes when
        # the pointer is there already: wait for the position instead.
        x, y = int(x), int(y)
        self.xdotool("mousemove", x, y)
        wait_for(lambda: self.pointer() == (x, y), 5, f"the pointer at {x}, {y}")

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def drag(self, x1, y1, x2, y2, button=1, steps=8):
        self.move(x1, y1)
        self.xdotool("mousedown", button)
        for i in range(1, steps + 1):
            self.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)
        self.xdotool("mouseup", button)

    def plot_point(self, slot, fx, fy):
        """Screen point at fractions (0..1) of the slot's plot area."""
        p = self.window(slot)["plot"]
        return p["x"] + int(p["w"] * fx), p["y"] + int(p["h"] * fy)

    def click_plot(self, slot, fx=0.5, fy=0.5, button=1):
        self.click(*self.plot_point(slot, fx, fy), button=button)

    def move_plot(self, slot, fx, fy):
        self.move(*self.plot_point(slot, fx, fy))

    def click_widget(self, name, button=1):
        w = wait_for(lambda: self.widget(name), 10, f"widget {name}")
        self.click(w["x"] + w["w"] // 2, w["y"] + w["h"] // 2, button)

    def screenshot(self, name):
        path = os.path.join(self.outdir, name if name.endswith(".png") else name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def close(self):
        if self._sock:
            self._sock.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        self.display.close()
        shutil.rmtree(self.work, ignore_errors=True)


def expect(condition, message):
    if not condition:
        raise E2eError(message)


class Runner:
    def __init__(self, program, outdir, source_dir):
        self.program = os.path.abspath(program)
        self.outdir = outdir
        self.source_dir = os.path.abspath(source_dir)

    def example(self, name):
        return os.path.join(self.source_dir, "examples", name)

    def start(self, *args, name="app", **kw):
        return App(self.program, os.path.join(self.outdir, name), args=args, **kw)


def main(test_globals):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outdir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("-k", default="", help="run only tests whose name holds this text")
    opts = parser.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "xprop"):
        if not shutil.which(tool):
            print(f"e2e: {tool} is missing (scripts/install-deps installs it)")
            sys.exit(1)
    tests = [(n, f) for n, f in test_globals.items() if n.startswith("test_") and callable(f) and opts.k in n]
    passed = failed = 0
    for name, fn in tests:
        runner = Runner(opts.program, os.path.join(opts.outdir, name), opts.source_dir)
        started = time.monotonic()
        apps = []
        original_start = runner.start

        def start(*a, **kw):
            app = original_start(*a, **kw)
            apps.append(app)
            return app
        runner.start = start
        try:
            fn(runner)
            passed += 1
            print(f"ok   {name} ({time.monotonic() - started:.1f} s)")
        except Exception:
            failed += 1
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s)")
            traceback.print_exc()
            for app in apps:
                try:
                    app.screenshot("failure")
                    print("  state:", json.dumps(app.state())[:2000])
                except Exception:
                    pass
        finally:
            for app in apps:
                app.close()
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed or not tests else 0)
