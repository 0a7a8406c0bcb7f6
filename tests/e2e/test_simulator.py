"""Circuit simulator output as a user meets it: ngspice writes a raw file
and a listing of an RC low-pass AC sweep during the test, and the program,
with Spice as its file type, opens each from its command line into a
window with the simulator's names and the right number of points."""
import os
import shutil
import subprocess

import harness
from harness import expect, wait_for

CIRCUIT = """RC low-pass AC sweep
V1 in 0 AC 1
R1 in out 1k
C1 out 0 1u
.ac dec 5 10 100k
.print ac vm(out) vp(out)
.end
"""

SETTINGS = "[Vantorel]\r\n" + "\r\n".join([
    "VERSION_ID=2.1",
    "FILTERS=*.txt,*.csv,*.mds,*.py,*.txt,*.csv",
    "EDIT_BUILD=xdg-open,,python3,,Spice",
    "DISP_OPTN=10,10,12,4,1,-1,3,-1,-1",
    "INTER_ACT=1,13,1,-1,-1",
    "COLOR_FONT=12632256,16777215,Arial,10",
    "TYPE=1,2,0,0",
    "DISPLAY=-1,3,-1,-1",
    "POS_SIZE=0,0,6800,7700,0,7700",
    "PRINT_SET=4,6,1,1,-1,3,1,.25,.4",
]) + "\r\n"


def test_ngspice_raw_file_and_listing_open_as_windows(run):
    if not shutil.which("ngspice"):
        print("  (ngspice is not installed: skipped)")
        return
    os.makedirs(run.outdir, exist_ok=True)
    cir = os.path.join(run.outdir, "rc_ac.cir")
    with open(cir, "w") as f:
        f.write(CIRCUIT)
    lis = os.path.join(run.outdir, "rc_ac.lis")
    raw = os.path.join(run.outdir, "rc_ac.raw")
    with open(lis, "w") as out:
        subprocess.run(["ngspice", "-b", cir], stdout=out, stderr=subprocess.DEVNULL, check=True, cwd=run.outdir)
    subprocess.run(["ngspice", "-b", "-r", raw, cir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, cwd=run.outdir)

    app = run.start(raw, name="raw", settings=SETTINGS)
    w = wait_for(lambda: app.windows() and app.windows()[0], 20, "the window of the raw file")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    expect(w["name"] == "AC Analysis", f"window name: {w['name']}")
    expect(w["numSamples"] == 21 and w["numSignals"] == 6, f"points and signals: {w}")
    # X - Log: the range is in decades, 10 Hz .. 100 kHz
    expect(w["range"][0] <= 1 and w["range"][1] >= 5, f"X is not 10 Hz .. 100 kHz: {w['range']}")
    app.screenshot("raw")

    app = run.start(lis, name="listing", settings=SETTINGS)
    w = wait_for(lambda: app.windows() and app.windows()[0], 20, "the window of the listing")
    app.wait_idle()
    expect(app.message_boxes() == [], f"unexpected boxes: {app.message_boxes()}")
    expect(w["name"] == "AC Analysis", f"window name: {w['name']}")
    expect(w["numSamples"] == 21 and w["numSignals"] == 2, f"points and signals: {w}")
    app.screenshot("listing")


if __name__ == "__main__":
    harness.main(globals())
