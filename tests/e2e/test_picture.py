"""Copy Picture and Export Picture on a real display: Ctrl+C in a plot puts
its picture on the X clipboard, where another program pastes it as an
image and as SVG; Export Picture writes the PNG the window shows."""
import os
import subprocess

import harness
from harness import expect, wait_for

# The clipboard reader (tests/e2e/clipboard_dump.cpp), built beside the program.
DUMP = os.environ.get("VT_CLIPBOARD_DUMP", "")


def differing(a, b, fuzz="8%"):
    """Pixels that differ between two pictures (ImageMagick compare)."""
    p = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, a, b, "null:"], capture_output=True, text=True)
    try:
        return int(float(p.stderr.split()[0]))
    except (ValueError, IndexError):
        return -1


# Active mode off: its marker is drawn over the picture on activation.
SETTINGS = "[Vantorel]\nDISPLAY=-1,3,-1,0\n"


def shown_window(run, slot):
    """demo.dat on screen with the slot's window made active through its
    title bar (a click in the plot would set the marker); the app and the
    grab of what its plot shows."""
    app = run.start(run.example("demo.dat"), settings=SETTINGS)
    wait_for(lambda: len(app.windows()) == 3, 20, "three plot windows")
    app.wait_idle()  # the windows are placed and drawn: the frame is final
    f = app.window(slot)["frame"]
    app.click(f["x"] + f["w"] // 3, f["y"] + 8)
    wait_for(lambda: app.state()["activeSlot"] == slot, 10, f"window {slot} active")
    app.wait_idle()
    app.wait_picture(slot, tolerance=0)
    shown = os.path.join(app.outdir, "shown.png")
    app.grab(slot, shown)
    return app, shown


def test_ctrl_c_pastes_into_another_program_as_image_and_svg(run):
    app, shown = shown_window(run, 3)
    app.key("ctrl+c")
    wait_for(lambda: "copied" in app.status(), 10, "the copy to be said")
    pasted, drawing = os.path.join(app.outdir, "pasted.png"), os.path.join(app.outdir, "pasted.svg")
    p = subprocess.run([DUMP, pasted, drawing], env=app.env, capture_output=True, text=True, timeout=30)
    formats = p.stdout.split()
    expect("image/png" in formats and "image/svg+xml" in formats, f"clipboard formats: {formats}")
    expect(os.path.isfile(pasted) and differing(pasted, shown) == 0,
           f"the pasted image differs from the window in {differing(pasted, shown)} pixels")
    expect(os.path.isfile(drawing) and b"<svg" in open(drawing, "rb").read(), "no SVG drawing pasted")


def test_export_picture_writes_what_the_window_shows(run):
    app, shown = shown_window(run, 1)
    target = os.path.join(app.outdir, "exported.png")
    if os.path.exists(target):
        os.remove(target)
    app.key("alt+f")
    app.key("i")
    def active(cls):
        return any(t.get("class") == cls and t.get("active") for t in app.state()["topLevels"])

    wait_for(lambda: active("ExportPictureDialog"), 10, "the Export Picture dialog to be active")
    app.key("Return")  # its default button, Export ...
    wait_for(lambda: active("QFileDialog"), 10, "the save dialog to be active")
    app.key("ctrl+a")
    app.type(target)
    app.key("Return")
    wait_for(lambda: os.path.isfile(target), 15, "the exported file")
    wait_for(lambda: "Picture created" in app.status(), 10, "the status to name the file")
    expect(target in app.status(), f"status: {app.status()}")
    expect(differing(target, shown) == 0, f"the PNG differs from the window in {differing(target, shown)} pixels")


if __name__ == "__main__":
    harness.main(globals())
