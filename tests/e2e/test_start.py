"""The program starts on a real display with a file from the command line:
its plot windows come up inside the main window with room to draw, each
showing its own picture at its size, and no box is open."""
import harness
from harness import expect, wait_for


def test_demo_opens_its_three_windows_without_a_box(run):
    app = run.start(run.example("demo.dat"))
    windows = wait_for(lambda: len(app.windows()) == 3 and app.windows(), 20, "three plot windows")
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    mdi = app.state()["mdi"]
    for w in windows:
        p = w["plot"]
        expect(p["w"] > 100 and p["h"] > 50, f"window {w['slot']} is too small: {p}")
        expect(mdi["x"] <= p["x"] and p["x"] + p["w"] <= mdi["x"] + mdi["w"],
               f"window {w['slot']} is outside the main window: {p} {mdi}")
        expect(w["hasRecording"], f"window {w['slot']} was never drawn")
    # Each window shows its own picture at its present size, though the
    # main window reached its place while the file was loading.
    app.wait_idle()
    for w in windows:
        app.wait_picture(w["slot"], 5)
    app.screenshot("demo")


if __name__ == "__main__":
    harness.main(globals())
