"""The HTML page of --html in a real browser.

Writes the page of the bundled example with fourfold (argv[1]) and loads it
in headless Chromium (Debian's chromium): the page must load without a
single console message (a failed fetch or a script error would show there),
the DOM after loading must hold the expected figures with the sorting
script run, and a screenshot must show the figures in their colours. Skips
(status 77) where chromium is not installed.

  html_browser_test.py FOURFOLD [--screenshot PNG]

--screenshot keeps the screenshot at PNG (the README's picture is made so).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))

from page_shape import figures, read_page  # noqa: E402

SKIPPED = 77
EXAMPLE = os.path.join(SOURCE, "examples", "willow-plot.txt")
EXAMPLE_LOCI = 4
WINDOW = (1100, 1350)
# The Okabe-Ito colours of observed, Ce and Cd marks.
MARK_COLOURS = {"observed": (0x00, 0x72, 0xB2), "Ce": (0xE6, 0x9F, 0x00), "Cd": (0x00, 0x9E, 0x73)}


def find_chromium():
    for name in (os.environ.get("FOURFOLD_CHROMIUM"), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def chromium_command(chromium, profile, *arguments):
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--enable-logging=stderr", "--v=0", "--hide-scrollbars",
               # Any fetch the page tried would fail and say so on the console.
               "--host-resolver-rules=MAP * ~NOTFOUND"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + list(arguments)


def console_messages(stderr):
    return [line for line in stderr.splitlines() if ":CONSOLE" in line]


def decode_png(path):
    """Width, height and rows of (r, g, b) bytes of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
        previous = line
    return width, height, rows


def pixel_problems(path):
    width, height, rows = decode_png(path)
    problems = []
    if (width, height) != WINDOW:
        problems.append("screenshot of %dx%d, not %dx%d" % (width, height, *WINDOW))
    ink = 0
    inked_rows = 0
    colours = set()
    near = {name: 0 for name in MARK_COLOURS}
    for row in rows:
        row_ink = 0
        for x in range(0, len(row), 3):
            pixel = row[x:x + 3]
            if pixel != b"\xff\xff\xff":
                row_ink += 1
                colours.add(pixel)
                for name, target in MARK_COLOURS.items():
                    if all(abs(v - t) <= 8 for v, t in zip(pixel, target)):
                        near[name] += 1
        ink += row_ink
        inked_rows += row_ink > 0
    share = ink / float(width * height)
    print("screenshot %dx%d: %.1f%% of pixels inked, %d of %d rows, %d colours, marks %s"
          % (width, height, 100 * share, inked_rows, height, len(colours), near))
    if not 0.02 <= share <= 0.6:
        problems.append("%.1f%% of the screenshot is inked" % (100 * share))
    if inked_rows < height // 3:
        problems.append("only %d of %d rows hold anything" % (inked_rows, height))
    if len(colours) < 50:
        problems.append("only %d colours in the screenshot" % len(colours))
    for name, count in near.items():
        if count < 300:
            problems.append("only %d pixels in the colour of the %s marks" % (count, name))
    return problems


def dom_problems(dom):
    root, problems = read_page(dom)
    expected = {"genotype-classes": EXAMPLE_LOCI, "heterozygosity": 1, "fixation": 1, "alleles": 1}
    for kind, count in expected.items():
        found = figures(root, kind)
        if len(found) != count:
            problems.append("the DOM holds %d %s figures, not %d" % (len(found), kind, count))
        for figure in found:
            if not figure.all("svg") or not figure.all("svg")[0].all("rect") + figure.all("svg")[0].all("circle"):
                problems.append("a %s figure without marks" % kind)
    heads = root.all("table", **{"class": "loci"})[0].all("th")
    if not heads or not all((th.attrs.get("title") or "").startswith("sort by") for th in heads):
        problems.append("the sorting script did not run: the column headings have no hint")
    return problems


def main():
    binary = os.path.abspath(sys.argv[1])
    keep = os.path.abspath(sys.argv[sys.argv.index("--screenshot") + 1]) if "--screenshot" in sys.argv else None
    chromium = find_chromium()
    if chromium is None:
        print("chromium is not installed (Debian: apt-get install chromium): the page is not loaded in a browser")
        return SKIPPED
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        page = os.path.join(workdir, "willow-plot.html")
        # Run beside the example, so that the page names it as a user would.
        subprocess.run([binary, "-q", "--html", page, "-o", "/dev/null", os.path.basename(EXAMPLE)],
                       cwd=os.path.dirname(EXAMPLE), check=True)
        url = "file://" + page

        dump = subprocess.run(chromium_command(chromium, os.path.join(workdir, "profile-dom"), "--dump-dom", url),
                              capture_output=True, text=True, timeout=120)
        if dump.returncode != 0 or not dump.stdout.strip():
            failures.append("--dump-dom: status %d: %s" % (dump.returncode, dump.stderr[-2000:]))
        else:
            failures.extend("console: " + line for line in console_messages(dump.stderr))
            failures.extend("DOM: " + problem for problem in dom_problems(dump.stdout))

        picture = os.path.join(workdir, "page.png")
        shot = subprocess.run(chromium_command(chromium, os.path.join(workdir, "profile-shot"),
                                               "--window-size=%d,%d" % WINDOW, "--screenshot=" + picture, url),
                              capture_output=True, text=True, timeout=120)
        if shot.returncode != 0 or not os.path.exists(picture):
            failures.append("--screenshot: status %d: %s" % (shot.returncode, shot.stderr[-2000:]))
        else:
            failures.extend("console: " + line for line in console_messages(shot.stderr))
            failures.extend("screenshot: " + problem for problem in pixel_problems(picture))
            if keep:
                shutil.copyfile(picture, keep)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("the example's page loads in %s without console messages and shows its figures" % chromium)
    return 0


if __name__ == "__main__":
    sys.exit(main())
