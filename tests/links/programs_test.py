"""Two real programs offscreen and vantorel-link: execute commands and their
answers, a file served as a hot link, a push beyond the samples a window
holds, and a window of one program linked into the other.

usage: programs_test.py BUILD_DIR SOURCE_DIR"""
import os
import subprocess
import sys
import time
import unittest

import socket

from link_peer import Session, encode, rss_kib, wait_for

BUILD, SOURCE = sys.argv[1], sys.argv[2]
DEMO = os.path.join(SOURCE, "examples", "demo.dat")


class TwoPrograms(unittest.TestCase):
    def setUp(self):
        self.s = Session(BUILD)
        self.addCleanup(self.s.close)

    def exec(self, topic, *commands):
        return self.s.link(["exec", "--topic", topic] + list(commands))

    def test_exec_answers_positive_and_negative(self):
        self.s.start_program("A")
        r = self.exec("A", "open_file=" + DEMO, "zoom=full", "set_x=100, 1000, log", "signal=Renamed")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(r.stdout.splitlines()[0], "OK open_file=" + DEMO)
        # The settings went to the current window (the last one loaded).
        rows = self.s.window("A", 3)
        self.assertTrue(rows)
        before = self.s.window("A", 1)
        # Commands on standard input, one a line; the good ones still run.
        r = self.s.link(["exec", "--topic", "A"], input="zoom=data\nnonsense\nredraw\n")
        self.assertEqual(r.returncode, 1)
        self.assertEqual([l.split(" ")[0] for l in r.stdout.splitlines()], ["OK", "NO", "OK"])

        cases = [
            # command, words the answer must hold
            ("bogus=1", "Unrecognized data header keyword"),
            ("set_y=1, 2; 3, 4", "Window 4 is not open"),
            ("map=1, 2", "A map entry applies to data being loaded"),
            ("marker=99999999", "Overflow"),
            ("open_file=/nonexistent/x.dat", "x.dat"),
        ]
        for command, words in cases:
            with self.subTest(command=command):
                r = self.exec("A", command)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertTrue(r.stdout.startswith("NO " + command + ": "), r.stdout)
                self.assertIn(words, r.stdout)
        # A refused entry left the other windows alone.
        self.assertEqual(self.s.window("A", 1), before)
        # Nobody serves the topic.
        r = self.exec("Nobody", "redraw")
        self.assertEqual(r.returncode, 2)
        self.assertIn("No program serves the link topic Vantorel|Nobody", r.stderr)

    def test_twelve_windows_and_settings_of_the_current_window(self):
        self.s.start_program("A")
        for _ in range(4):
            self.assertEqual(self.exec("A", "open_file=" + DEMO).returncode, 0)
        # All twelve slots in use: window commands still apply.
        r = self.exec("A", "zoom=full", "plot_type=hist", "set_x=100, 1000, log")
        self.assertEqual(r.returncode, 0, r.stdout)
        r = self.exec("A", "open_file=" + DEMO)
        self.assertEqual(r.returncode, 1)
        self.assertIn("Only 12 windows can be open", r.stdout)

    def test_served_file_is_followed_and_a_long_push_stays_in_its_window(self):
        self.s.start_program("B")
        self.assertEqual(self.exec("B", "open_file=" + DEMO).returncode, 0)
        first = self.s.window("B", 1)
        data = os.path.join(self.s.root, "data.csv")
        with open(data, "w") as f:
            f.write("".join("%d,%d\n" % (i, i * i) for i in range(5)))
        serve = self.s.start_link(["serve", "--topic", "rig", data])
        self.assertIn("Serving", serve.stdout.readline())
        r = self.s.link(["copy", "--topic", "rig"])
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.exec("B", "paste_link")
        self.assertEqual(r.returncode, 0, r.stdout)
        # The link fills the first free slot (4) and follows the file.
        self.assertTrue(wait_for(lambda: self.s.window("B", 4) == [[i, i * i] for i in range(5)]))
        with open(data + ".new", "w") as f:
            f.write("".join("%d,%d\n" % (i, 2 * i) for i in range(7)))
        os.replace(data + ".new", data)  # as editors save
        self.assertTrue(wait_for(lambda: self.s.window("B", 4) == [[i, 2 * i] for i in range(7)]))

        # 40000 rows: the linked window takes the first 32767, no other changes.
        with open(data, "w") as f:
            f.write("".join("%d,%d\n" % (i, i % 100) for i in range(40000)))
            f.flush()
        self.assertTrue(wait_for(lambda: len(self.s.window("B", 4) or []) == 32767, 20))
        self.assertEqual(self.s.window("B", 1), first)
        self.assertIsNone(self.s.window("B", 5))
        self.assertIsNone(self.s.window("B", 6))

    def test_a_window_of_one_program_linked_into_another(self):
        self.s.start_program("A")
        self.s.start_program("B")
        self.assertEqual(self.exec("A", "open_file=" + DEMO).returncode, 0)
        # A offers its current window, 3 (the text Copy Link puts on the
        # clipboard); B pastes it into its first free slot.
        r = self.s.link(["copy", "--topic", "Vantorel|A!w3"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.exec("B", "paste_link").returncode, 0)
        before = self.s.window("A", 3)
        self.assertTrue(wait_for(lambda: self.s.window("B", 1) == before))
        # A's window changes: B's copy follows.
        self.assertEqual(self.exec("A", "operation=diff").returncode, 0)
        after = self.s.window("A", 3)
        self.assertNotEqual(after, before)
        self.assertTrue(wait_for(lambda: self.s.window("B", 1) == after))


class Load(unittest.TestCase):
    """The real program's memory under many clients and under one that
    never reads (the clients are plain sockets in this process)."""

    def setUp(self):
        self.s = Session(BUILD)
        self.addCleanup(self.s.close)
        self.program = self.s.start_program("L")
        self.path = self.s.socket_path("Vantorel|L")

    def test_twenty_clients_of_a_hundred_commands(self):
        def round_of_clients():
            clients = []
            for c in range(20):
                sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sock.connect(self.path)
                sock.sendall(b"".join(encode("EXEC", "date=%d" % k if k % 10 else "nonsense")
                                      for k in range(100)))
                sock.setblocking(False)
                clients.append([sock, b"", 0])
            deadline = time.monotonic() + 30
            while any(c[2] < 100 for c in clients) and time.monotonic() < deadline:
                for c in clients:
                    if c[2] == 100:
                        continue
                    try:
                        c[1] += c[0].recv(1 << 16)
                    except BlockingIOError:
                        continue
                    c[2] = c[1].count(b"ACK 0\n") + c[1].count(b"NACK ")
                    if c[2] == 100:
                        c[0].close()  # lets a waiting client in
                time.sleep(0.002)
            return [c[1] for c in clients]

        round_of_clients()
        before = rss_kib(self.program.pid)
        for _ in range(2):
            answers = round_of_clients()
            for a in answers:
                self.assertEqual(a.count(b"ACK 0\n"), 90)
                self.assertEqual(a.count(b"NACK "), 10)
        time.sleep(0.5)
        self.assertLess(rss_kib(self.program.pid) - before, 4096)

    def test_a_sender_that_never_reads(self):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.connect(self.path)
        sock.setblocking(False)
        request = encode("EXEC", "nonsense " + "y" * 2000)
        samples = []
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            try:
                sock.send(request)
            except BlockingIOError:
                time.sleep(0.01)  # the program reads no more of it
            samples.append(rss_kib(self.program.pid))
        sock.close()
        # After the first half second the program holds no more for it.
        settled = samples[len(samples) // 6:]
        self.assertLess(max(settled) - min(settled), 4096, (min(settled), max(settled)))


class GuideExamples(unittest.TestCase):
    """The worked examples of the guide's Links chapter, as a user runs them."""

    def setUp(self):
        self.s = Session(BUILD)
        self.addCleanup(self.s.close)
        self.s.env["PATH"] = os.path.join(BUILD, "app") + os.pathsep + self.s.env["PATH"]
        self.examples = os.path.join(SOURCE, "examples", "links")

    def test_the_shell_script(self):
        self.s.start_program("Lab")
        r = subprocess.run([os.path.join(self.examples, "show_demo.sh")], env=self.s.env,
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual([l.split(" ")[0] for l in r.stdout.splitlines()], ["OK", "OK", "OK"])
        self.assertEqual(len(self.s.window("Lab", 3)), 41)  # the filter response
        r = subprocess.run([os.path.join(self.examples, "show_demo.sh"), "Nobody"], env=self.s.env,
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2)
        self.assertIn("No Vantorel serves the topic Nobody", r.stderr)

    def test_the_python_source(self):
        self.s.start_program("Lab")
        source = subprocess.Popen([sys.executable, os.path.join(self.examples, "csv_source.py")],
                                  env=self.s.env, stdout=subprocess.PIPE, text=True)
        self.s.processes.append(source)
        self.assertIn("serving Python|rows", source.stdout.readline())
        self.assertEqual(self.s.link(["copy", "--topic", "Python|rows"]).returncode, 0)
        self.assertEqual(self.s.link(["exec", "--topic", "Lab", "paste_link"]).returncode, 0)
        # A row a second: the window grows with them.
        self.assertTrue(wait_for(lambda: len(self.s.window("Lab", 1) or []) >= 3, 10))
        grown = len(self.s.window("Lab", 1))
        self.assertTrue(wait_for(lambda: len(self.s.window("Lab", 1)) > grown, 5))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
