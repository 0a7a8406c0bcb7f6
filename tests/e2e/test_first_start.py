"""A first start on a desktop: the main window opens large and centred and
keeps its place for the next start; several files on the command line load
in turn (a name that is not UTF-8 too), and one that is missing is named."""
import os
import re
import subprocess

import harness
from harness import expect, wait_for


def pos_size(app):
    """POS_SIZE of the settings file: top, left, height, width in twips."""
    with open(os.path.join(app.settings_dir, "WIN.INI")) as f:
        m = re.search(r"^POS_SIZE=([^\r\n]*)", f.read(), re.M)
    expect(m, "no POS_SIZE line in WIN.INI")
    return [float(v) for v in m.group(1).split(",")[:4]]


def main_window_id(app):
    """The X window of the main window (the largest one named Vantorel)."""
    # The program answers its probe before the window manager has mapped
    # the window: wait until the display shows it.
    ids = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vantorel"],
                                          env=app.env, capture_output=True, text=True).stdout.split(),
                   10, "the main window on the display")

    def width(i):
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", i], env=app.env, capture_output=True,
                               text=True).stdout
        return int(shell.split("WIDTH=")[1].split()[0])
    return max(ids, key=width)


def test_a_first_start_opens_at_four_fifths_of_the_screen_centred(run):
    app = run.start(screen="1920x1080")
    # The client area; the frame of the window manager comes on top. On a
    # loaded machine the window manager may take a moment to apply it.
    def placed():
        m = app.state()["main"]
        return 1480 <= m["w"] <= 1540 and 800 <= m["h"] <= 870 and m
    try:
        main = wait_for(placed, 10, "the main window at four fifths of the screen")
    except harness.E2eError:
        main = app.state()["main"]
        expect(False, f"main window {main}")
    cx, cy = main["x"] + main["w"] / 2, main["y"] + main["h"] / 2
    expect(abs(cx - 960) < 40 and abs(cy - 540) < 60, f"main window not centred: {main}")
    top, left, height, width = pos_size(app)
    expect(abs(width / 15 - 1536) < 40 and abs(height / 15 - 864) < 40, f"POS_SIZE {top, left, height, width}")
    app.screenshot("first-start")
    # The stored plot font "Arial" is served by its metric twin; the Options
    # list shows that installed font, not a missing one.
    app.xdotool("windowactivate", "--sync", main_window_id(app))
    app.key("F12")
    wait_for(lambda: [t for t in app.state()["topLevels"] if t.get("title") == "Vantorel - Options" and t["active"]],
             10, "the Options dialog to have the focus")

    def font_list():
        app.key("alt+f")  # the Fonts && Colors tab
        return wait_for(lambda: app.widget("cboFontName"), 1, "the font list")
    font = None
    for _ in range(5):
        try:
            font = font_list()
            break
        except harness.E2eError:
            pass
    expect(font, "the Fonts && Colors tab did not open")
    expect(font["text"] == "Liberation Sans", f"font list shows {font}")
    app.key("Escape")


def test_the_place_at_exit_is_where_the_next_start_opens(run):
    app = run.start(screen="1920x1080")
    window = main_window_id(app)
    app.xdotool("windowsize", "--sync", window, 1000, 700)
    app.xdotool("windowmove", "--sync", window, 120, 90)
    def moved_there():
        m = app.state()["main"]
        return m["w"] == 1000 and m["h"] == 700 and abs(m["x"] - 120) < 30 and abs(m["y"] - 90) < 40 and m
    moved = wait_for(moved_there, 10, "the window to take its new place and size")
    # The close box's key, again should the first press go astray.
    for _ in range(5):
        app.xdotool("windowactivate", "--sync", window)
        app.key("alt+F4")
        try:
            wait_for(lambda: app.process.poll() is not None, 3, "the program to end")
            break
        except harness.E2eError:
            pass
    expect(app.process.poll() == 0, f"the program did not end well: {app.process.poll()}")
    with open(os.path.join(app.settings_dir, "WIN.INI"), newline="") as f:
        settings = f.read()

    again = run.start(screen="1920x1080", settings=settings, name="again")
    # The outer frame is fitted once the window manager has told its size.
    try:
        wait_for(lambda: again.state()["main"] == moved, 5, "the window where it was left")
    except harness.E2eError:
        expect(False, f"opened at {again.state()['main']}, left at {moved}")


def test_several_files_on_the_command_line_load_in_turn(run):
    gone = "/nowhere/gone.dat"
    # A name that is not valid UTF-8 is passed and opened as its bytes.
    os.makedirs(run.outdir, exist_ok=True)
    odd = os.path.join(os.fsencode(run.outdir), b"caf\xe9.csv")
    with open(run.example("spreadsheet.csv"), "rb") as src, open(odd, "wb") as dst:
        dst.write(src.read())
    app = run.start(run.example("spreadsheet.csv"), gone, run.example("blank_separated.txt"), os.fsdecode(odd),
                    wait_idle=False)
    box = wait_for(lambda: [b for b in app.message_boxes() if gone in b["text"]], 20, "the box naming the file")
    expect("File not found" in box[0]["text"], f"box {box}")
    app.key("Return")
    windows = wait_for(lambda: len(app.windows()) == 3 and app.windows(), 20, "three plot windows")
    expect([w["slot"] for w in windows] == [1, 2, 3], f"slots {windows}")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    app.screenshot("two-files")


if __name__ == "__main__":
    harness.main(globals())
