"""Two programs on desktops of their own, as one user: Copy Link from the
menu of one and Paste Link (F3) in the other show the first program's
window in the second, and it follows when that window changes. A third
program of a topic already served says so in its status line."""
import os
import shutil
import subprocess
import tempfile

import harness
from harness import expect, wait_for


def link_tool(program):
    return os.path.join(os.path.dirname(program), "vantorel-link")


def test_copy_link_and_paste_link_between_two_programs(run):
    shared = tempfile.mkdtemp(prefix="vt-e2e-links-")
    os.chmod(shared, 0o700)
    try:
        env = {"XDG_RUNTIME_DIR": shared}
        a = run.start("'A'", name="a", env=env)
        b = run.start("'B'", name="b", env=env)
        r = subprocess.run([link_tool(run.program), "exec", "--topic", "A", "open_file=" + run.example("demo.dat")],
                           env=dict(a.env), capture_output=True, text=True, timeout=60)
        expect(r.returncode == 0, r.stdout + r.stderr)
        wait_for(lambda: len(a.windows()) == 3, 20, "A's three windows")

        a.click_plot(2, 0.5, 0.5)  # window 2 becomes current
        wait_for(lambda: a.state()["currentWindow"] == 2, 10, "A's window 2 to be current")
        a.key("alt+d", "c")  # Data, Copy Link
        wait_for(lambda: a.status().strip() == "Link to window 2 copied: Vantorel|A!w2", 10,
                 "A's status to tell the copied link")

        b.key("F3")  # Data, Paste Link
        w = wait_for(lambda: b.windows() and b.windows()[0], 20, "B's linked window")
        source = a.window(2)
        wait_for(lambda: b.window(1)["numSamples"] == source["numSamples"], 10, "the samples of A's window 2")
        expect(b.window(1)["caption"].endswith(" (DDE)"), f"caption: {w['caption']}")
        expect(b.message_boxes() == [] and a.message_boxes() == [], "no box may open")
        expect(b.window(1)["hasRecording"], "B's linked window was never drawn")
        b.wait_picture(1, 10)
        b.screenshot("linked")

        # A's window changes (a command over its own link): B's copy follows.
        r = subprocess.run([link_tool(run.program), "exec", "--topic", "A", "operation=diff"],
                           env=dict(a.env), capture_output=True, text=True, timeout=60)
        expect(r.returncode == 0, r.stdout + r.stderr)
        changed = a.window(2)["range"]
        wait_for(lambda: b.window(1)["range"] != w["range"] and b.window(1)["range"][2:] == changed[2:], 20,
                 "B's copy to follow A's window 2")

        # A second program of topic A runs, but says it cannot serve it.
        c = run.start("'A'", name="c", env=env)
        wait_for(lambda: c.status().strip() == "Another program serves the link topic Vantorel|A", 10,
                 "C's status to tell that the topic is taken")
    finally:
        shutil.rmtree(shared, ignore_errors=True)


if __name__ == "__main__":
    harness.main(globals())
