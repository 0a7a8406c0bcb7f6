#!/usr/bin/env python3
"""Output checked where it lands: the real program in batch mode writes
printouts, pictures and metafiles; independent readers (poppler's pdftoppm
and pdftotext, libwmf's wmf2svg, ImageMagick) turn them into pixels and
words, and the checks look at those.

Usage: check_output.py CASE VANTORELEXE SOURCE_DIR WORK_DIR
CASE is one of: print_layout, print_dashes, metafile_readers,
batch_examples, batch_messages.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXE = SRC = WORK = None


# ---- running things --------------------------------------------------------

def environment():
    """Fresh settings, no display: the batch mode must need neither."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    settings = tempfile.mkdtemp(dir=WORK, prefix="settings-")
    env["windir"] = settings
    env["HOME"] = settings
    runtime = tempfile.mkdtemp(dir=WORK, prefix="runtime-")
    os.chmod(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def vantorel(*args):
    """Runs the program; returns (exit status, stdout, stderr)."""
    p = subprocess.run([EXE, *args], capture_output=True, text=True, env=environment(), timeout=120)
    return p.returncode, p.stdout, p.stderr


def run(*cmd):
    return subprocess.run(list(cmd), capture_output=True, check=True, timeout=120).stdout


def example(name):
    return os.path.join(SRC, "examples", name)


def fixture(name):
    return os.path.join(SRC, "tests", "data", "output", name)


def out(name):
    return os.path.join(WORK, name)


# ---- pictures as grey pixels ----------------------------------------------

class Grey:
    """An 8-bit grey picture read from a binary PGM."""

    def __init__(self, data):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        assert fields[0] == b"P5", fields[0]
        self.w, self.h = int(fields[1]), int(fields[2])
        self.px = data[pos + 1:pos + 1 + self.w * self.h]
        assert len(self.px) == self.w * self.h

    def at(self, x, y):
        return self.px[y * self.w + x]

    def row(self, y):
        return self.px[y * self.w:(y + 1) * self.w]

    def dark_runs(self, y, x0=0, x1=None, level=128):
        """Lengths of the runs of dark pixels along row y."""
        runs, n = [], 0
        for v in self.row(y)[x0:x1]:
            if v < level:
                n += 1
            elif n:
                runs.append(n)
                n = 0
        if n:
            runs.append(n)
        return runs

    def ink_cells(self, cells, level=230):
        """Which cells of a cells x cells grid hold ink (a few pixels darker than level)."""
        grid = []
        for cy in range(cells):
            for cx in range(cells):
                x0, x1 = cx * self.w // cells, (cx + 1) * self.w // cells
                y0, y1 = cy * self.h // cells, (cy + 1) * self.h // cells
                count = sum(1 for y in range(y0, y1) for v in self.row(y)[x0:x1] if v < level)
                grid.append(count >= 3)
        return grid


def pdf_page(path, dpi):
    return Grey(run("pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", path))


def picture(path, size, density=None, trim=False):
    """Any picture ImageMagick reads, on white, scaled to size x size; with
    trim, cut to what is drawn first (metafile readers fit the picture to
    its drawing, not to its bounding box)."""
    cmd = ["convert"]
    if density:
        cmd += ["-density", str(density)]
    cmd += [path, "-background", "white", "-flatten"] + (["-trim", "+repage"] if trim else []) + ["-resize", f"{size}x{size}!", "-colorspace", "Gray",
            "-depth", "8", "pgm:-"]
    return Grey(run(*cmd))


def pdf_words(path):
    """(x, y, text) of every word on the first page, in points."""
    html = run("pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-").decode()
    words = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', html):
        words.append((float(m.group(1)), float(m.group(3)), m.group(4)))
    return words


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


# ---- checks ----------------------------------------------------------------

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def x_axis_rows(words):
    """Rows of axis numbers side by side: the X axis labels of each window, top to bottom."""
    rows = {}
    for x, y, text in words:
        v = number(text)
        if v is not None:
            rows.setdefault(round(y), []).append((x, v))
    return [(y, sorted(rows[y])) for y in sorted(rows) if len(rows[y]) >= 4]


def print_layout():
    """Three and six windows on one page: each window's X axis runs left to
    right across most of the page width, under a frame just as wide."""
    for name, data, windows in (("three", example("demo.dat"), 3), ("six", fixture("six_windows.dat"), 6)):
        pdf = out(name + ".pdf")
        rc, stdout, stderr = vantorel("--print", pdf, data)
        if not check(rc == 0, f"{name}: --print exit {rc}: {stderr}"):
            continue
        check("Select another font" not in stderr, f"{name}: a font box: {stderr}")
        words = pdf_words(pdf)
        rows = x_axis_rows(words)
        check(len(rows) == windows, f"{name}: {len(rows)} rows of X axis labels, not {windows}")
        page_width_pt = 612
        dpi = 100
        page = pdf_page(pdf, dpi)
        for i, (label_bottom, row) in enumerate(rows):
            values = [v for _, v in row]
            check(values == sorted(values) and values[0] < values[-1],
                  f"{name}, window {i + 1}: X labels do not increase left to right: {values}")
            span = row[-1][0] - row[0][0]
            check(span > 0.35 * page_width_pt, f"{name}, window {i + 1}: X labels span {span:.0f} of 612 points")
            # The frame's lower edge lies just above the labels (about 10
            # points high): one dark line over most of the page width.
            y_px = int((label_bottom - 10) * dpi / 72)
            best = max(max(page.dark_runs(y) or [0]) for y in range(max(0, y_px - 30), y_px + 1))
            check(best > 0.5 * page.w, f"{name}, window {i + 1}: widest frame line {best} of {page.w} pixels")


def print_dashes():
    """A dash signal and the dotted grid keep their gaps on paper."""
    pdf = out("dash.pdf")
    rc, _, stderr = vantorel("--print", pdf, fixture("dash_line.dat"))
    if not check(rc == 0, f"--print exit {rc}: {stderr}"):
        return
    page = pdf_page(pdf, 100)
    # The frame: the rows with the longest dark runs; the data area lies between.
    widths = [(max(page.dark_runs(y) or [0]), y) for y in range(page.h)]
    longest = max(widths)[0]
    edges = [y for w, y in widths if w > 0.9 * longest]
    top, bottom = min(edges), max(edges)
    check(bottom - top > 300, f"frame rows {top}..{bottom}")
    left = next(x for x in range(page.w) if page.at(x, (top + bottom) // 2 + 7) < 128)
    right = page.w - 1 - next(x for x in range(page.w) if page.at(page.w - 1 - x, (top + bottom) // 2 + 7) < 128)

    def gaps_near(fraction):
        """Dark runs of the darkest row near `fraction` of the height above the bottom edge."""
        centre = round(bottom - fraction * (bottom - top))
        rows = range(centre - 4, centre + 5)
        y = max(rows, key=lambda r: sum(1 for v in page.row(r)[left + 8:right - 8] if v < 160))
        return page.dark_runs(y, left + 8, right - 8, level=160)

    signal = gaps_near(0.5)
    check(len(signal) >= 20, f"the dash signal has {len(signal)} dashes: {signal[:10]}")
    grid = gaps_near(0.4)
    check(len(grid) >= 40, f"the dotted grid line has {len(grid)} dots: {grid[:10]}")


def agreement(a, b, cells=40):
    """How far two pictures show the same drawing: of the inked cells of
    each, the share that finds ink in the other within one cell (readers
    differ by a pixel or two and in their fonts), the smaller of the two."""
    ga, gb = a.ink_cells(cells), b.ink_cells(cells)

    def near(grid, i):
        cx, cy = i % cells, i // cells
        return any(grid[y * cells + x] for y in range(max(0, cy - 1), min(cells, cy + 2))
                   for x in range(max(0, cx - 1), min(cells, cx + 2)))

    def share(g1, g2):
        inked = [i for i in range(len(g1)) if g1[i]]
        return sum(1 for i in inked if near(g2, i)) / max(1, len(inked))

    return min(share(ga, gb), share(gb, ga)), sum(ga), sum(gb)


def metafile_readers():
    """Exported metafiles read back by wmf2svg and by ImageMagick look like
    the same window replayed at the same size: a polar plot, and a log-X
    plot with circle and square symbols."""
    size = 400
    for data in (fixture("polar_symbols.dat"), fixture("log_symbols.dat")):
        base = os.path.splitext(os.path.basename(data))[0]
        wmf, png = out(base + ".wmf"), out(base + ".png")
        for target in (wmf, png):
            rc, _, stderr = vantorel("--export", target, "--size", f"{size}x{size}", data)
            check(rc == 0, f"{base}: --export {target} exit {rc}: {stderr}")
        wmf_k, png_k = wmf, png
        with open(wmf_k, "rb") as f:
            check(f.read(22).hex() == "d7cdc69a" "000000000000" "d007d007e803" "00000000" "f954", f"{base}: placeable header")
        screen = picture(png_k, size, trim=True)
        svg = out(base + ".svg")
        run("wmf2svg", "-o", svg, wmf_k)
        check(not re.search(r'r[xy]="-', open(svg).read()), f"{base}: wmf2svg wrote negative radii")
        for reader, source, density in (("wmf2svg", svg, None), ("ImageMagick", wmf_k, size // 2)):
            try:
                pic = picture(source, size, density, trim=True)
            except subprocess.CalledProcessError as e:
                check(False, f"{base}: {reader}'s picture cannot be read: {e.stderr.decode()[:200]}")
                continue
            score, ink_reader, ink_screen = agreement(pic, screen)
            print(f"{base} {reader}: {score:.2f} of the inked cells agree ({ink_reader} / {ink_screen} cells)")
            check(score >= 0.8, f"{base}: {reader} agrees with the screen in {score:.2f} of the inked cells")


def batch_examples():
    """Every example exports to PNG and PDF, one file per window, without a display."""
    cases = [("demo.dat", [], 3), ("spreadsheet.csv", [], 1), ("blank_separated.txt", [], 1),
             ("dadisp_recorder.dat", ["--type", "DADiSP"], 1), ("binary.dat", [], 1),
             ("polar_histogram.dat", [], 2), ("multi_window.dat", [], 2), ("rc_filter.lis", [], 2)]
    for name, extra, windows in cases:
        base = os.path.splitext(name)[0]
        for ext in ("png", "pdf"):
            target = out(f"ex_{base}.{ext}")
            rc, stdout, stderr = vantorel("--export", target, *extra, example(name))
            written = stdout.split()
            check(rc == 0, f"{name} -> {ext}: exit {rc}: {stderr}")
            expected = [target] if windows == 1 else [out(f"ex_{base}-{k}.{ext}") for k in range(1, windows + 1)]
            check(written == expected, f"{name} -> {ext}: wrote {written}, expected {expected}")
            for path in expected:
                if not check(os.path.isfile(path), f"{path} missing"):
                    continue
                if ext == "png":
                    pic = picture(path, 400)
                    dark = sum(1 for v in pic.px if v < 200)
                    check(dark > 1000, f"{path}: only {dark} dark pixels")
                    check(run("identify", "-format", "%wx%h", path) == b"800x600", f"{path}: not 800x600")
                else:
                    info = run("pdfinfo", path).decode()
                    check(re.search(r"^Pages:\s+1$", info, re.M), f"{path}: not one page")
    # The default output name: three windows of demo.dat, no display.
    rc, stdout, _ = vantorel("--export", out("demo.png"), "--size", "640x480", example("demo.dat"))
    check(rc == 0 and stdout.split() == [out(f"demo-{k}.png") for k in (1, 2, 3)], f"demo.png: {rc} {stdout}")
    check(run("identify", "-format", "%wx%h", out("demo-1.png")) == b"640x480", "--size 640x480 not kept")


def batch_messages():
    """Boxes become one line each on standard error; the exit status tells."""
    # A malformed header line: its message, a failure, no file.
    target = out("bad.png")
    rc, stdout, stderr = vantorel("--export", target, fixture("bad_print.dat"))
    check(rc != 0, f"malformed file: exit {rc}")
    check("Reading PRINT line" in stderr, f"malformed file: message missing: {stderr}")
    check(all(len(line) > 0 for line in stderr.splitlines()), "an empty line on stderr")
    check(not os.path.exists(target), "malformed file: a picture was written")
    # A header question takes its default answer (OK: load on) and says so.
    target = out("question.png")
    rc, stdout, stderr = vantorel("--export", target, fixture("unknown_keyword.dat"))
    check(rc == 0, f"question: exit {rc}: {stderr}")
    lines = [line for line in stderr.splitlines() if "Unrecognized data header keyword" in line]
    check(len(lines) == 1 and lines[0].endswith("[answered OK]"), f"question: {stderr}")
    check(os.path.isfile(target), "question: no picture")
    # A file that does not exist, and wrong command lines.
    rc, _, stderr = vantorel("--export", out("none.png"), out("no such file.dat"))
    check(rc == 1 and "no such file" in stderr, f"missing file: {rc} {stderr}")
    for args in (["--export", out("x.gif"), example("demo.dat")], ["--print", out("x.png"), example("demo.dat")],
                 ["--export", out("x.png")], ["--export", out("x.png"), "--size", "big", example("demo.dat")]):
        rc, _, stderr = vantorel(*args)
        check(rc == 2 and "Usage:" in stderr, f"{args}: exit {rc}")
    rc, stdout, _ = vantorel("--help")
    check(rc == 0 and "--export" in stdout and "--print" in stdout and "--size" in stdout, "--help")
    # A file that cannot be written is a failure.
    rc, _, stderr = vantorel("--export", out("no folder/x.png"), example("spreadsheet.csv"))
    check(rc == 1 and "error" in stderr, f"unwritable output: {rc} {stderr}")


def main():
    global EXE, SRC, WORK
    case, EXE, SRC, WORK = sys.argv[1:5]
    WORK = os.path.join(WORK, case)
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    {"print_layout": print_layout, "print_dashes": print_dashes, "metafile_readers": metafile_readers,
     "batch_examples": batch_examples, "batch_messages": batch_messages}[case]()
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
