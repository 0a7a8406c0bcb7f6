"""Display, Follow File as a user meets it: a CSV that a script appends to
every 100 ms is followed by its window without losing the zoom, the
picture on screen always matches the window's own recording, and a file
written anew updates the same window in place."""
import os
import threading
import time

import harness
from harness import expect, wait_for


def rows(start, stop):
    return "".join(f"{i},{(i % 20) - 10}\n" for i in range(start, stop))


def test_a_followed_csv_grows_and_keeps_its_zoom(run):
    os.makedirs(run.outdir, exist_ok=True)
    path = os.path.join(run.outdir, "live.csv")
    with open(path, "w") as f:
        f.write("follow=on\n\"t\",\"v\"\n" + rows(0, 40))
    app = run.start(path)
    w = wait_for(lambda: app.windows() and app.windows()[0]["numSamples"] == 40 and app.windows()[0], 20,
                 "the window of live.csv")
    app.wait_idle()
    # The screen shows exactly the window's own picture, before, while and after it follows.
    app.wait_picture(w["slot"], 10)
    # Zoom in at the marker (a new range in redraw mode).
    app.click_plot(w["slot"], 0.5, 0.5)
    app.wait_idle()
    app.key("Insert")
    zoomed = wait_for(lambda: app.window(w["slot"])["range"] != w["range"] and app.window(w["slot"])["range"], 10,
                      "a zoomed X range")

    done = threading.Event()

    def writer():
        with open(path, "a") as f:
            for i in range(40, 70):
                f.write(rows(i, i + 1))
                f.flush()
                time.sleep(0.1)
        done.set()
    threading.Thread(target=writer, daemon=True).start()
    # While it grows: each picture on screen settles to the window's own.
    while not done.is_set():
        app.wait_idle()
        app.wait_picture(w["slot"], 5)
        time.sleep(0.3)
    now = wait_for(lambda: app.window(w["slot"])["numSamples"] == 70 and app.window(w["slot"]), 10,
                   "the appended rows in the window")
    expect(now["range"][:2] == zoomed[:2], f"the zoom was lost: {zoomed} -> {now['range']}")
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    expect("follows live.csv" in app.status(), f"status: {app.status()}")
    app.wait_picture(w["slot"], 10)
    app.screenshot("grown")

    # Written anew: the same window shows the new data.
    tmp = path + ".new"
    with open(tmp, "w") as f:
        f.write("follow=on\n\"time\",\"volts\"\n" + rows(0, 25))
    os.replace(tmp, path)
    wait_for(lambda: app.window(w["slot"])["numSamples"] == 25, 10, "the re-written file in the window")
    expect(len(app.windows()) == 1, "a second window appeared")
    app.wait_picture(w["slot"], 10)
    app.screenshot("rewritten")


if __name__ == "__main__":
    harness.main(globals())
