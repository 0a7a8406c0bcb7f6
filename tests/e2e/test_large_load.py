"""A large file on a real display: six noisy signals of 32767 rows load
into their window, drawn with the first start's lines and symbols (dashed
and dotted lines, points, squares, circles, triangles, diamonds), and what
the window shows is its recording replayed in full, pixel for pixel, once
it is drawn at its settled size; the load ends without a box."""
import math
import os
import random
import tempfile

import harness
from harness import expect, wait_for


def noisy_file(path):
    rng = random.Random(7)
    walk = 0.0
    with open(path, "w", newline="") as out:
        out.write("DataSet=Noise,\r\nData\r\n")
        for r in range(32767):
            t = r * 0.001
            walk += rng.gauss(0, 1)
            values = (t, rng.uniform(-1, 1), 1 if (r // 900) % 2 else -1, math.sin(2 * math.pi * (0.5 + 3 * t) * t),
                      walk / 50, 2 + 0.4 * rng.gauss(0, 1), rng.uniform(-3, 3))
            out.write(", ".join("%.7g" % v for v in values) + "\r\n")


def test_a_large_noisy_load_shows_its_full_picture(run):
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "noise.dat")
    noisy_file(path)
    app = run.start(path)
    wait_for(lambda: len(app.windows()) == 1 and app.windows()[0]["hasRecording"], 60, "the window drawn")
    app.wait_idle(60)
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    # Redraw Now at the window's settled size: a new drawing, shown as a whole.
    app.key("F5")
    app.wait_idle(60)
    app.wait_picture(1, timeout=20)
    app.screenshot("noise")


if __name__ == "__main__":
    harness.main(globals())
