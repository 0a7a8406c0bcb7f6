"""Loads that say what they did, as a user sees them: a CSV with "#" comment
lines loads without a question, a ";" CSV with decimal commas loads its
real values, and a CSV with a text cell loads as before while the status
line names the cell and Data, Load Report lists it."""
import os

import harness
from harness import expect, wait_for


def write(run, name, text):
    os.makedirs(run.outdir, exist_ok=True)
    path = os.path.join(run.outdir, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def test_comments_and_decimal_commas_load_quietly(run):
    path = write(run, "logger.csv", "# Logger export 2026-12-01\n# channel 2\n0,5;21,3\n1,5;22,5\n2,5;20,0\n")
    app = run.start(path)
    w = wait_for(lambda: app.windows() and app.windows()[0], 20, "the window of logger.csv")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    expect(w["numSamples"] == 3 and w["numSignals"] == 1, f"not X and one signal: {w}")
    expect(w["range"][0] <= 0.5 and w["range"][1] >= 2.5, f"X is not 0.5 .. 2.5: {w['range']}")
    expect(w["range"][2] <= 20 and w["range"][3] >= 22.5, f"Y is not 20 .. 22.5: {w['range']}")


def test_a_text_cell_is_named_and_listed(run):
    path = write(run, "cells.csv", "\"t\",\"v\"\n0,1\n1,2\n2,oops\n3,4\n")
    app = run.start(path)
    wait_for(lambda: app.windows(), 20, "the window of cells.csv")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    wait_for(lambda: "1 cell without a number read as 0, first at line 4, column 2" in app.status(), 10,
             "the notice in the status line")
    app.key("alt+d", "l")
    report = wait_for(lambda: app.widget("txtReport"), 10, "the Load Report")
    expect("line 4, column 2: \"oops\" holds no number, read as 0" in report.get("text", ""),
           f"report: {report.get('text')}")
    app.screenshot("load_report")


if __name__ == "__main__":
    harness.main(globals())
