"""Another user cannot reach this user's program: not through the socket,
and not by taking the socket's folder first. Needs root to make a
throwaway user (as CI runs); skipped with a reason elsewhere.

usage: other_user_test.py BUILD_DIR"""
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

from link_peer import Session, wait_for

BUILD = sys.argv[1]
USER = "vtlink%d" % os.getpid()


def as_user(uid, gid, action):
    """Runs action() in a child process as uid; its return value is the exit code."""
    pid = os.fork()
    if pid == 0:
        code = 99
        try:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
            code = action()
        except Exception as e:  # said, for the failing test's output
            print("as user %d: %r" % (uid, e), file=sys.stderr)
        finally:
            os._exit(code)
    return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("useradd"),
                     "needs root and useradd to make a throwaway user")
class AnotherUser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER],
                       check=True, capture_output=True)
        entry = pwd.getpwnam(USER)
        cls.uid, cls.gid = entry.pw_uid, entry.pw_gid

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["userdel", USER], capture_output=True)

    def test_the_socket_is_out_of_reach(self):
        s = Session(BUILD)
        self.addCleanup(s.close)
        s.start_program("A")
        path = s.socket_path("Vantorel|A")
        # The folders hold the user out before the socket could.
        os.chmod(s.root, 0o755)

        def connect():
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as c:
                try:
                    c.connect(path)
                    return 0
                except PermissionError:
                    return 3
                except OSError:
                    return 4

        self.assertEqual(as_user(self.uid, self.gid, connect), 3)
        # Even a socket file opened to everybody admits no other user's
        # program: the peer's user is checked.
        os.chmod(os.path.dirname(path), 0o755)
        os.chmod(os.path.dirname(os.path.dirname(path)), 0o755)
        os.chmod(path, 0o777)

        def talk():
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as c:
                c.settimeout(5)
                c.connect(path)
                try:
                    c.sendall(b"EXEC 6\nredraw")
                    return 0 if c.recv(100) else 5  # 5: closed unanswered
                except OSError:
                    return 5

        self.assertEqual(as_user(self.uid, self.gid, talk), 5)

    def test_a_folder_taken_first_is_refused_and_said(self):
        shared = tempfile.mkdtemp(prefix="vtshared-")
        self.addCleanup(shutil.rmtree, shared, True)
        os.chmod(shared, 0o1777)
        taken = os.path.join(shared, "vantorel-%d" % os.getuid())
        self.assertEqual(as_user(self.uid, self.gid, lambda: os.mkdir(taken, 0o777) or 0), 0)

        s = Session(BUILD)
        self.addCleanup(s.close)
        env = dict(s.env, TMPDIR=shared)
        del env["XDG_RUNTIME_DIR"]
        log = os.path.join(s.root, "stderr.txt")
        with open(log, "w") as err:
            p = subprocess.Popen([os.path.join(BUILD, "app", "vantorel"), "'A'"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=err)
        s.processes.append(p)
        expected = "The link folder %s belongs to another user" % taken
        self.assertTrue(wait_for(lambda: expected in open(log).read(), 20), open(log).read())
        self.assertEqual(os.listdir(taken), [])
        # vantorel-link refuses the folder too.
        r = subprocess.run(
            [os.path.join(BUILD, "app", "vantorel-link"), "list"], env=env, capture_output=True, text=True)
        self.assertEqual(r.returncode, 2)
        self.assertIn(expected, r.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
