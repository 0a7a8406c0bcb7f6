"""The first minutes of use, as a person meets them: clicks into plots,
F8, menus, loads one after another, Cascade and Tile, a zoom box, a second
File, Open during a slow load, and Escape followed by a focus change and
F6. Each check is what a person sees: the readout in the status line, the
window geometry, and the picture on the screen against its fresh replay."""
import os
import struct
import tempfile

import harness
from harness import expect, wait_for


def windows_up(app, count, timeout=30):
    wait_for(lambda: len(app.windows()) == count and all(w["hasRecording"] for w in app.windows()),
             timeout, f"{count} drawn plot windows")
    return app.wait_idle(60)


def visible_slots(app):
    """Slots whose plot area lies wholly inside the MDI area (with many
    windows tiled at their minimum size the area scrolls)."""
    s = app.state()
    m = s["mdi"]
    return [w["slot"] for w in s["windows"]
            if m["x"] <= w["plot"]["x"] and w["plot"]["x"] + w["plot"]["w"] <= m["x"] + m["w"]
            and m["y"] <= w["plot"]["y"] and w["plot"]["y"] + w["plot"]["h"] <= m["y"] + m["h"]]


def set_active(app, on=True):
    if app.state()["active"] != on:
        app.key("alt+i", "c")  # Display, A&ctive
    wait_for(lambda: app.state()["active"] == on, 10, f"Display, Active {'checked' if on else 'unchecked'}")


def click_into(app, slot):
    app.click_plot(slot, 0.5, 0.5)
    wait_for(lambda: app.state()["activeSlot"] == slot and app.state()["currentWindow"] == slot, 10,
             f"window {slot} to have the focus")
    app.wait_idle()


def readout_after_move(app, slot, fx, previous=None):
    """The readout after the mouse came to rest at fx of the plot's width."""
    app.move_plot(slot, fx, 0.5)

    def shown():
        s = app.status()
        return f"{slot}:" in s and "[" in s and s != previous and s
    return wait_for(shown, 10, f"a readout of window {slot} after a mouse move (was {previous!r})")


def open_file(app, path):
    """File, Open File: the file chosen in the dialog's list, loaded into the
    slot the dialog proposes."""
    name = os.path.basename(path)
    before = len(app.windows())
    choose_in_dialog(app, name, all_files=True)
    app.click_widget("cmdOperate")
    wait_for(lambda: len(app.windows()) > before, 60, f"the windows of {name}")


def choose_in_dialog(app, name, all_files=False):
    """F2, then the file picked in the dialog's file list by its name."""
    app.key("F2")
    wait_for(lambda: app.widget("filLoad"), 10, "the File Operations dialog")
    if all_files:
        b = app.widget("optAll")  # its indicator and text take the click, not the empty rest
        app.click(b["x"] + 8, b["y"] + b["h"] // 2)
    files = app.widget("filLoad")
    path_text = lambda: (app.widget("txtPathFile") or {}).get("text", "")
    app.click(files["x"] + 20, files["y"] + 8)  # the first file, which gives the list the keys
    wait_for(lambda: app.state().get("focus") == "filLoad", 10, "the file list to take the keys")
    for attempt in range(3):  # the list's type-ahead starts afresh after a pause
        app.type(name)
        try:
            return wait_for(lambda: path_text().endswith(name), 3, f"{name} chosen")
        except harness.E2eError:
            if attempt == 2:
                raise


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    expect(parts[0] == b"P6", f"{path} is not a binary PPM")
    w, h = int(parts[1]), int(parts[2])
    pixels = parts[4][:w * h * 3]
    return w, h, lambda x, y: struct.unpack_from("BBB", pixels, (y * w + x) * 3)


def test_a_click_into_a_plot_then_mouse_moves_change_the_readout(run):
    app = run.start(run.example("demo.dat"))
    windows_up(app, 3)
    set_active(app)
    for slot in (1, 3, 2):
        click_into(app, slot)
        first = readout_after_move(app, slot, 0.3)
        readout_after_move(app, slot, 0.7, first)


def test_f8_and_a_closed_menu_keep_the_marker_live(run):
    app = run.start(run.example("demo.dat"))
    windows_up(app, 3)
    set_active(app)
    click_into(app, 2)
    last = readout_after_move(app, 2, 0.4)
    for view_area in range(3):  # F8 through the view areas
        app.key("F8")
        app.wait_idle()
        last = readout_after_move(app, 2, 0.3 + 0.15 * view_area, last)
    for menu, fx in (("alt+t", 0.8), ("alt+i", 0.25), ("alt+w", 0.6)):  # a menu over the plot, then closed
        app.key(menu)
        wait_for(lambda: any(t["class"] == "QMenu" for t in app.state()["topLevels"]), 10, "the menu")
        app.key("Escape")
        wait_for(lambda: not any(t["class"] == "QMenu" for t in app.state()["topLevels"]), 10, "the menu closed")
        app.wait_idle()
        last = readout_after_move(app, 2, fx, last)
    expect(app.window(2)["plotEnabled"], "the plot area of window 2 was left disabled")


def demo_and(run, *examples):
    """demo.dat from the command line, then each example through File, Open,
    one after another; Active off, so that the pictures compare whole."""
    app = run.start(run.example("demo.dat"))
    windows_up(app, 3)
    set_active(app, False)
    for name in examples:
        open_file(app, run.example(name))
        windows_up(app, len(app.windows()))
    return app


def test_three_files_one_after_another_show_their_whole_pictures(run):
    app = demo_and(run, "spreadsheet.csv", "multi_window.dat")
    app.screenshot("six-windows")
    expect(visible_slots(app) == [1, 2, 3, 4, 5, 6], f"not every window can be seen: {visible_slots(app)}")
    for w in app.windows():
        expect(w["viewport"]["shown"], f"window {w['slot']} shows no picture")
        app.wait_picture(w["slot"], timeout=20, tolerance=0)


def test_cascade_and_tile_keep_every_window_at_least_its_minimum_size(run):
    app = demo_and(run, "multi_window.dat")
    for keys, what in ((("alt+w", "c"), "Cascade"), (("F9",), "Tile")):
        app.key(*keys)
        app.wait_idle()
        for w in app.windows():
            f, p = w["frame"], w["plot"]
            expect(f["w"] >= w["minWidth"] > 0 and f["h"] >= w["minHeight"] > 0,
                   f"{what}: window {w['slot']} is {f['w']}x{f['h']}, its minimum {w['minWidth']}x{w['minHeight']}")
            expect(p["w"] >= 150 and p["h"] >= 75, f"{what}: window {w['slot']} leaves a plot of {p['w']}x{p['h']}")
        app.screenshot(what.lower())
        # Tiled, every window shows its whole picture; cascaded, the one on top.
        shown = visible_slots(app) if what == "Tile" else [app.state()["activeSlot"]]
        for slot in shown:
            app.wait_picture(slot, timeout=20, tolerance=0)


def test_a_zoom_box_leaves_nothing_drawn_outside_the_data_area(run):
    # Few samples far apart: after a zoom into the middle of a segment, its
    # ends lie left and right of the data area (and above and below it).
    folder = tempfile.mkdtemp(prefix="vt-e2e-data-")
    sparse = os.path.join(folder, "sparse.dat")
    with open(sparse, "w") as f:
        f.write("DataSet=Sparse,\nPlot_Type=Rectangular, Line, Data-Axis-Legend\n0, 0\n10, 100\n20, 0\n")
    app = run.start(sparse)
    windows_up(app, 1)
    set_active(app)
    click_into(app, 1)
    before = app.window(1)["range"]
    area = wait_for(lambda: app.window(1).get("dataArea"), 10, "window 1's data area")
    p = app.window(1)["plot"]
    corner = lambda fx, fy: (p["x"] + area["x"] + int(area["w"] * fx), p["y"] + area["y"] + int(area["h"] * fy))
    app.drag(*corner(0.2, 0.35), *corner(0.3, 0.65), steps=10)
    wait_for(lambda: app.window(1)["range"] != before, 15, "the zoom box to set new ranges")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    set_active(app, False)  # the marker goes from the picture
    app.wait_picture(1, timeout=20, tolerance=0)
    area = app.window(1)["dataArea"]
    path = os.path.join(app.outdir, "zoomed.ppm")
    expect(app.grab(1, path).get("saved"), "the plot could not be grabbed")
    w, h, at = read_ppm(path)
    background = at(1, 1)

    def coloured(c):
        return c != background and not (c[0] == c[1] == c[2])
    inside = {at(x, y) for x in range(area["x"] + 3, area["x"] + area["w"] - 3, 2)
              for y in range(area["y"] + 3, area["y"] + area["h"] - 3, 2)}
    traces = {c for c in inside if coloured(c)}
    expect(traces, "no trace is drawn inside the zoomed data area")
    # Left of the data area stand the Y labels, below it the X labels: no
    # trace colour may reach them.
    outside = [(x, y) for x in range(0, max(area["x"] - 2, 0)) for y in range(h)]
    outside += [(x, y) for x in range(area["x"], area["x"] + area["w"])
                for y in range(area["y"] + area["h"] + 3, h)]
    stray = [(x, y) for (x, y) in outside if at(x, y) in traces]
    expect(not stray, f"{len(stray)} trace pixels outside the data area, e.g. {stray[:5]} (area {area})")


def write_big_file(folder, sets=10, rows=32767):
    path = os.path.join(folder, "big.dat")
    with open(path, "w") as f:
        for k in range(1, sets + 1):
            f.write(f"DataSet=Set {k},\nNum_Samples= {rows}\n")
            f.writelines(f"{i},{i % 97},{i % 89},{i % 83},{i % 79},{i % 73},{(i * k) % 71}\n" for i in range(1, rows + 1))
    return path


def test_a_second_open_during_a_slow_load_is_refused_and_the_first_completes(run):
    folder = tempfile.mkdtemp(prefix="vt-e2e-data-")
    small = os.path.join(folder, "a_small.dat")
    with open(small, "w") as f:
        f.write("DataSet=Small,\n" + "".join(f"{i}, {i * i}\n" for i in range(1, 21)))
    write_big_file(folder)
    app = run.start(small)
    windows_up(app, 1)
    set_active(app, False)  # no marker: the pictures are compared whole
    choose_in_dialog(app, "big.dat")
    app.click_widget("cmdOperate")
    presses = 0
    while presses < 3:
        s = app.state()
        drawn = sum(1 for w in s["windows"] if w["hasRecording"])
        if s["busyCode"] == 0 and drawn >= 11:
            break
        if s["busyCode"] != 0 and drawn < 6:
            app.key("F2")  # File, Open File while the first load runs
            presses += 1
    expect(presses > 0, "the load ended before File, Open could be pressed during it")
    windows_up(app, 11, timeout=120)
    s = app.state()
    expect(not any(t["name"] == "frmFile" for t in s["topLevels"]), "a File Operations dialog opened during the load")
    for k, w in enumerate(sorted(s["windows"], key=lambda w: w["slot"])[1:], start=1):
        expect(w["slot"] == k + 1 and w["name"] == f"Set {k}" and w["numSamples"] == 32767 and w["numSignals"] == 6,
               f"window {w['slot']} holds {w['name']!r} {w['numSamples']}x{w['numSignals']}")
    shown = visible_slots(app)
    expect(len(shown) >= 3, f"only windows {shown} can be seen")
    for slot in shown:
        app.wait_picture(slot, timeout=30, tolerance=0)


def test_a_text_file_loaded_as_spice_changes_nothing_that_was_there(run):
    app = run.start(run.example("demo.dat"))
    windows_up(app, 3)
    set_active(app, False)
    before = {w["slot"]: (w["name"], w["numSamples"], w["numSignals"], w["range"], w["caption"]) for w in app.windows()}
    for into_first in (True, False):  # into window 1, then into the free slot the dialog proposes
        choose_in_dialog(app, "README.md", all_files=True)
        if into_first:
            slots = app.widget("lstWindow")
            app.click(slots["x"] + 20, slots["y"] + 8)
        types = app.widget("cboFileType")
        app.click(types["x"] + types["w"] // 2, types["y"] + types["h"] // 2)
        app.key("Home", *["Down"] * types["items"].index("Spice"), "Return")
        wait_for(lambda: (app.widget("cboFileType") or {}).get("text") == "Spice", 10, "the Spice type chosen")
        expect(app.widget("lstWindow")["text"].startswith("01>" if into_first else "04>"),
               f"the load goes into {app.widget('lstWindow')['text']!r}")
        app.click_widget("cmdOperate")
        box = wait_for(lambda: app.message_boxes(), 20, "the load error")
        expect("Error" in box[0]["text"], f"unexpected box: {box}")
        app.key("Return")
        wait_for(lambda: not app.message_boxes(), 10, "the box closed")
        app.wait_idle()
        after = {w["slot"]: (w["name"], w["numSamples"], w["numSignals"], w["range"], w["caption"])
                 for w in app.windows()}
        expect(after == before, f"the failed load changed the windows: {after} (before: {before})")
        for slot in before:
            app.wait_picture(slot, timeout=20, tolerance=0)
    # No slot was left taken: the next File, Open proposes slot 4 again.
    app.key("F2")
    proposed = wait_for(lambda: (app.widget("lstWindow") or {}).get("text"), 10, "the File Operations dialog")
    expect(proposed == "04>", f"after the failed loads the dialog proposes {proposed!r}")


def test_escape_in_an_idle_plot_then_a_focus_change_and_f6_rescale_the_focused_window(run):
    app = run.start(run.example("demo.dat"))
    windows_up(app, 3)
    set_active(app, False)  # no marker: the pictures are compared whole
    click_into(app, 2)
    app.key("Escape")
    wait_for(lambda: app.state()["busyCode"] == 0, 5, "no abort request left behind")
    click_into(app, 1)
    own, other = app.window(1)["range"], app.window(2)["range"]
    expect(own != other, "the windows hold the same ranges; the test would show nothing")
    app.key("F6")
    app.wait_idle()
    after = app.window(1)["range"]
    expect(all(abs(a - b) <= 1e-3 * max(1.0, abs(b)) for a, b in zip(after, own)),
           f"F6 gave window 1 the range {after}; its own data span {own} (window 2's: {other})")
    expect(app.window(2)["range"] == other, "F6 changed window 2")
    app.wait_picture(1, timeout=20, tolerance=0)


if __name__ == "__main__":
    harness.main(globals())
