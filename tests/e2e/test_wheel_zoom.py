"""A wheel step over a plot zooms about the pointer, in view mode (a new
view of the picture) and in redraw mode (new ranges), and Backspace steps
back to exactly where it was."""
import os
import subprocess

import harness
from harness import expect, wait_for


def differing_pixels(a, b):
    """Pixels that differ between two pictures (ImageMagick's count)."""
    r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return int(float(r.stderr.split()[0]))


def test_wheel_zooms_about_the_pointer_and_backspace_steps_back(run):
    app = run.start(run.example("demo.dat"))
    wait_for(lambda: len(app.windows()) == 3, 20, "three plot windows")
    app.wait_idle()
    app.click_plot(2, 0.5, 0.5)
    wait_for(lambda: app.state()["activeSlot"] == 2, 10, "window 2 to be active")
    app.key("F7")  # View Redraw off: view mode
    wait_for(lambda: (app.widget("tbcModeView") or {}).get("checked"), 10, "view mode")
    app.wait_idle()

    # View mode: the logical point under the pointer stays under it. (In
    # active mode the marker follows the pointer: it goes there first.)
    app.move_plot(2, 0.3, 0.5)
    app.wait_idle()
    shown = app.grab(2, os.path.join(app.outdir, "before.png")) and os.path.join(app.outdir, "before.png")
    before = app.window(2)
    v, plot = before["viewport"], before["plot"]
    px = int(plot["w"] * 0.3)
    logical = (px - v["x"]) / v["w"] * 2000
    # One notch away from the user, where the pointer already is (a move
    # --sync to the place it is at would wait for a motion that never comes).
    app.xdotool("click", 4)
    after = wait_for(lambda: app.window(2)["viewport"] != v and app.window(2), 10, "the view to zoom")
    v2 = after["viewport"]
    expect(abs(v2["w"] - v["w"] * 1.25) <= 1, f"X not magnified by 1.25: {v} -> {v2}")
    expect(v2["h"] == v["h"], f"Y changed without Shift or Ctrl: {v} -> {v2}")
    expect(abs(v2["x"] + logical * v2["w"] / 2000 - px) <= 1, f"the point left the pointer: {v} -> {v2}")
    app.key("BackSpace")
    wait_for(lambda: app.window(2)["viewport"] == v, 10, "Backspace to restore the view")
    app.wait_idle()
    back = os.path.join(app.outdir, "back.png")
    app.grab(2, back)
    expect(differing_pixels(shown, back) == 0, "Backspace did not bring the same picture back")

    # Redraw mode: new, narrower X ranges; Backspace gives the old ones back.
    app.key("F7")
    wait_for(lambda: not (app.widget("tbcModeView") or {}).get("checked"), 10, "redraw mode")
    r = app.window(2)["range"]
    app.xdotool("click", 4)
    r2 = wait_for(lambda: app.window(2)["range"] != r and app.window(2)["range"], 10, "new ranges")
    expect(r2[1] - r2[0] < r[1] - r[0], f"X range not narrower: {r} -> {r2}")
    expect(r2[2:] == r[2:], f"Y range changed: {r} -> {r2}")
    app.wait_idle()
    app.key("BackSpace")
    wait_for(lambda: app.window(2)["range"] == r, 10, "Backspace to restore the ranges")
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    app.screenshot("wheel")


if __name__ == "__main__":
    harness.main(globals())
