"""The Signal Panel's Equations tab as a new user meets it: a window made
with Add, the number-of-points box corrected with a beep and stepped with
the arrow keys, equations typed into the grid and evaluated into a drawn
plot, Redraw of a window before its first Evaluate, and the hint for a
function name spelt as other languages spell it."""
import harness
from harness import expect, wait_for

HEADER = 23  # grid heading row, pixels
ROW = 30     # grid row height (the two-line "X 0" cell sets it)


def top_level(app, title):
    return next((t for t in app.state()["topLevels"] if t.get("title") == title), None)


def boxes_text(app):
    return [b["text"] for b in app.message_boxes()]


def edit_row(app, row, text):
    """Opens the in-place editor over the Equation cell of grid row `row`
    (1 = X) and types `text` into it."""
    grid = wait_for(lambda: app.widget("grdEqn"), 10, "the equation grid")
    x = grid["x"] + int(grid["w"] * 0.7)
    y = grid["y"] + HEADER + ROW * (row - 1) + ROW // 2

    def editor_open():
        app.click(x, y)
        editor = app.widget("txtEqn")
        return editor and abs(editor["y"] + editor["h"] // 2 - y) < ROW and editor

    wait_for(editor_open, 10, f"the editor over row {row}", interval=0.5)
    app.key("ctrl+a")
    app.type(text)
    wait_for(lambda: app.widget("txtEqn")["text"] == text, 10, f"'{text}' in the editor")


def dismiss_all(app):
    def none_left():
        if app.message_boxes():
            app.key("Return")
            return False
        return True
    wait_for(none_left, 15, "the boxes to close", interval=0.5)


def new_window_on_the_equations_tab(app):
    def panel_open():
        # A key sent before the main window has the keyboard is lost: again.
        if not app.widget("cmdAddWindow"):
            app.key("F4")
        return app.widget("cmdAddWindow")
    wait_for(panel_open, 15, "the Signal Panel (F4)", interval=1.0)
    def prompt_open():
        # The first click into a window that is not yet active may only
        # activate it: click again until the prompt is there.
        if not top_level(app, "Vantorel - Add new Window"):
            app.click_widget("cmdAddWindow")
        return top_level(app, "Vantorel - Add new Window")
    wait_for(prompt_open, 15, "the caption prompt", interval=1.0)
    app.key("Return")
    wait_for(lambda: app.widget("cmdAddWindow")["text"] == "Delete", 10, "the panel showing the new window")
    tabs = app.widget("tabControl")
    # The Equations tab is the second one in the tab bar.
    wait_for(lambda: (app.click(tabs["x"] + 95, tabs["y"] + 12), app.widget("grdEqn"))[1], 10,
             "the Equations tab", interval=0.5)


def test_points_box_equations_and_evaluate(run):
    app = run.start()
    wait_for(lambda: "Ready" in app.status(), 20, "the ready status")
    new_window_on_the_equations_tab(app)

    # Redraw before any Evaluate: one box that says why, no range errors.
    app.click_widget("cmdRedraw")
    wait_for(lambda: app.message_boxes(), 10, "Redraw's message")
    expect(boxes_text(app) == ["This window has no samples yet: write its equations on the Equations "
                               "tab and press Evaluate."], f"boxes after Redraw: {boxes_text(app)}")
    dismiss_all(app)

    # 40000 is corrected to 32766; Down steps by 10; the window keeps 100 points.
    def typed_into_points():
        app.click_widget("txtNumSamp")
        return app.state().get("focus") == "txtNumSamp"
    wait_for(typed_into_points, 10, "the focus in the number of points", interval=0.5)
    app.key("ctrl+a")
    app.type("40000")
    wait_for(lambda: app.widget("txtNumSamp")["text"] == "32766", 10, "the corrected count")
    app.key("Down")
    wait_for(lambda: app.widget("txtNumSamp")["text"] == "32756", 10, "the count stepped down")
    expect(app.widget("optHold")["checked"], "Down selects Hold")
    expect(app.window(1)["numSamples"] == 100, f"typing changed the window: {app.window(1)}")
    app.key("ctrl+a")
    app.type("200")

    edit_row(app, 1, "i/200")
    edit_row(app, 2, "sqrt(2*pi*5*x)")
    app.click_widget("cmdEval")
    wait_for(lambda: app.message_boxes(), 10, "the error box")
    text = " ".join(boxes_text(app))
    expect("SQRT is not a function; the square root is SQR" in text, f"no hint in: {text}")
    dismiss_all(app)
    expect(app.widget("txtNumSamp")["text"] == "200", "the typed count is kept after a failed Evaluate")

    edit_row(app, 2, "sin(2*pi*5*x)")
    app.click_widget("cmdEval")
    wait_for(lambda: app.window(1)["numSamples"] == 200 and app.window(1)["hasRecording"], 20,
             "window 1 evaluated and drawn")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {boxes_text(app)}")
    app.screenshot("evaluated")
    # With the panel closed the plot shows its whole picture; the marker's
    # cross lines of active mode are allowed for.
    app.click_widget("cmdClose")
    wait_for(lambda: not app.widget("cmdClose"), 10, "the panel to close")
    plot = app.window(1)["plot"]
    app.wait_picture(1, tolerance=plot["w"] + plot["h"])


if __name__ == "__main__":
    harness.main(globals())
