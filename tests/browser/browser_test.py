#!/usr/bin/env python3
"""The browser player in headless Chromium and in Firefox ESR: the page that
`korvex --html` writes plays the same show as the scripted device (frame by
frame, at the same times), from the document its link names and with each
picture at once under reduced motion, and an --art page's pieces as the
terminal's art viewer shows them; it keeps its link and its text for
screen readers in step with the show, turns gestures into keys, lets Tab
reach its key bar, draws the pixels ansilove draws and asks the network for
nothing; its source holds the show's words, title and description, escaped;
`korvex --html` fails clearly.
Usage: browser_test.py KORVEX SCRIPTED_FRAMES SAMPLES chromium|firefox"""
import base64
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import marionette  # noqa: E402
from png import read_png  # noqa: E402
from webdriver import Browser  # noqa: E402

KORVEX, SCRIPTED, SAMPLES, BROWSER = sys.argv[1:5]
SEED = "7"
# Keys in the page's names at their times (ms): movement, colour, auto-scroll,
# help, blink mode, a key's notice, printing, documents, Esc. (F2 differs by
# design: the terminal opens a shell, the page shows the notice.)
KEYS = [(3000, "Down"), (3500, "Next"), (4000, "Right"), (4500, "F9"), (9000, "F9"), (9500, "F1"),
        (10000, "space"), (10500, "F10"), (12000, "a"), (12500, "Up"),
        (13000, "F8"), (13500, "F6"), (20000, "F5"), (27000, "F6"), (34000, "F6"), (41000, "plus"),
        (41500, "F9"), (50000, "Escape")]
END_MS = 60000

# The show under the manual clock: each key at its time, the cells and the
# link kept after some of them; then every frame the page drew with its time.
PLAY = """
const [keys, endMs, keep] = a;
const k = window.korvex;
await k.ready;
window.print = () => { window.printed = document.getElementById("print").textContent; };
const historyLength = history.length;
let at = 0;
const kept = {}, links = [location.hash];
for (const [time, name] of keys) {
  await k.advance(time - at); at = time;
  await k.press(name);
  links.push(location.hash);
  if (keep.includes(name)) kept[name] = k.cells();
}
await k.advance(endMs - at);
return {frames: k.frames(), kept, printed: window.printed || null, ended: k.ended(), cells: k.cells(),
        links, historyEntries: history.length - historyLength};
"""

# The canvas's own pixels (before any scaling) and the cells they show.
CANVAS = """
const [ms] = a;
await window.korvex.ready;
await window.korvex.advance(ms);
const canvas = document.getElementById("screen");
const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
return {width: canvas.width, height: canvas.height, pixels: Array.from(data), cells: window.korvex.cells(),
        frames: window.korvex.frames().length};
"""

# What the page holds for readers now: the screen's name, the sections of
# text shown, the live region's lines, the link, the cells.
READ = """
const readPage = () => {
  const sections = Array.from(document.querySelectorAll("#texts > section"));
  return {label: document.getElementById("screen").getAttribute("aria-label"),
          shown: sections.filter((s) => !s.hidden).map((s) => s.id),
          text: sections.filter((s) => !s.hidden).map((s) => s.querySelector("pre").textContent).join(""),
          window: document.getElementById("window-text").textContent,
          link: location.hash, cells: window.korvex ? window.korvex.cells() : []};
};
"""
READING = READ + "return readPage();"

# The page's own key names (KeyboardEvent.key) that the test names above
# stand for; the page must take both.
DOM_NAMES = {"Next": "PageDown", "Prior": "PageUp", "Down": "ArrowDown", "Up": "ArrowUp",
             "Left": "ArrowLeft", "Right": "ArrowRight", "space": " "}

# The keys at their times (ms), then the canvas's pixels hashed at each of
# the given later times, the program left waiting meanwhile.
CANVAS_HASHES = """
const [keys, times] = a;
const k = window.korvex;
await k.ready;
const canvas = document.getElementById("screen");
let at = 0;
for (const [time, name] of keys) {
  await k.advance(time - at); at = time;
  await k.press(name);
}
const hashes = [];
for (const time of times) {
  await k.advance(time - at); at = time;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let hash = 0x811c9dc5;
  for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
  hashes.push(hash);
}
return hashes;
"""

# A BSAVE header, then every character about eight times in a spread of
# attributes (none blinking); and a text of one line in a window on the last
# row, its page indicator below the screen.
DEB_HEADER = bytes([0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F])


def write_every_glyph_show(folder):
    cells = bytearray()
    for n in range(2000):
        cells += bytes([n % 256, (n * 73 + (n >> 8) * 29) % 128])
    with open(os.path.join(folder, "GLYPHS.DEB"), "wb") as out:
        out.write(DEB_HEADER + cells)
    with open(os.path.join(folder, "GLYPHS.DET"), "wb") as out:
        out.write(b"1,10,25,1,7,0,0\r\nglyphs\r\n")


def scripted_frames(keys, *start, patterns=None, cwd=None):
    argument = ",".join(f"{time}:{name}" for time, name in keys)
    out = subprocess.run([SCRIPTED, *start, argument, f"--seed={SEED}", *(patterns or [os.path.join(SAMPLES, "*")])],
                         capture_output=True, text=True, check=True, cwd=cwd).stdout
    frames = [[int(t), int(h)] for t, h in (line.split() for line in out.splitlines()
                                            if line and line[0].isdigit())]
    exit_code = int([line for line in out.splitlines() if line.startswith("exit ")][0].split()[1])
    return frames, exit_code


def write_page(path, *options, patterns=None):
    return subprocess.run([KORVEX, f"--html={path}", f"--seed={SEED}", *options,
                           *(patterns or [os.path.join(SAMPLES, "*")])], capture_output=True, text=True)


def write_art(folder):
    """Two pieces of art: a tall one with a SAUCE record, a short one without."""
    body = b"".join(b"\x1b[0;%d;4%dm row %02d " % (30 + row % 8, row % 3, row) + b"\xdb" * (row % 50) + b"\r\n"
                    for row in range(60))
    def field(text, size):
        return text.encode("ascii")[:size].ljust(size, b" ")
    sauce = (b"\x1aSAUCE00" + field("Sixty Rows", 35) + field("An Artist", 20) + field("A Group", 20)
             + b"19960801" + len(body).to_bytes(4, "little") + b"\x01\x01" + (80).to_bytes(2, "little")
             + b"\0" * 6 + b"\0\0" + b"\0" * 22)
    with open(os.path.join(folder, "1tall.ans"), "wb") as out:
        out.write(body + sauce)
    with open(os.path.join(folder, "2short.ans"), "wb") as out:
        out.write(b"\x1b[1;32mshort piece\r\n")


def row_text(cells, row, left=1, width=80):
    return bytes(cells[(row - 1) * 160 + (left - 1) * 2:(row - 1) * 160 + (left - 1 + width) * 2:2]).decode("cp437")


def det_text(name):
    """A sample text document's text as the page should hold it: its lines
    after the header, trailing blanks and blank lines left out."""
    with open(os.path.join(SAMPLES, name), "rb") as det:
        lines = det.read().decode("cp437").replace("\r", "").split("\n")[1:]
    return "\n".join(line.rstrip(" ") for line in lines).rstrip("\n")


def window_lines(cells, rows, width, top, left):
    """The text window's lines as the screen shows them (the samples' texts
    are ASCII, so code page 437 decodes them as the page's chart does)."""
    lines = [row_text(cells, top + k, left, width).rstrip(" ") for k in range(rows)]
    return "\n".join(lines).rstrip("\n")


NIGHT_WINDOW = (9, 52, 3, 8)  # 3NIGHT.DET's rows, width, top and left


def start_browser():
    return Browser() if BROWSER == "chromium" else marionette.Firefox()


def start_phone(width, height):
    return Browser.phone(width, height) if BROWSER == "chromium" else marionette.Firefox.phone(width, height)


# Where the screen and the page lie in the window, once the show is drawn.
GEOMETRY = """
await window.korvex.ready; await window.korvex.advance(5000);
const view = document.documentElement, screen = document.getElementById("screen").getBoundingClientRect();
return {viewport: [view.clientWidth, view.clientHeight], inner: [innerWidth, innerHeight],
        page: [view.scrollWidth, view.scrollHeight], screen: [screen.left, screen.top, screen.right, screen.bottom]};
"""


def relative_luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def css_rgb(text):
    return tuple(int(float(part)) for part in text[text.index("(") + 1:text.index(")")].split(",")[:3])


class PlayerPage:
    """The tests both browsers run; each browser's class below adds its own."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="korvex-browser-")
        cls.page = os.path.join(cls.folder.name, "show.html")
        cls.page9 = os.path.join(cls.folder.name, "show9.html")
        glyphs = os.path.join(cls.folder.name, "glyphs")
        os.mkdir(glyphs)
        write_every_glyph_show(glyphs)
        cls.glyphs9 = os.path.join(cls.folder.name, "glyphs9.html")
        for path, options, patterns in ((cls.page, [], None), (cls.page9, ["--font-width=9"], None),
                                        (cls.glyphs9, ["--font-width=9"], [os.path.join(glyphs, "*")])):
            result = write_page(path, *options, patterns=patterns)
            assert result.returncode == 0, result.stderr
        cls.browser = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    opened = 0

    def open_manual(self, page, link="", query=""):
        # A query of its own each time: an address that differed from the
        # last only in its link would not load the page again.
        PlayerPage.opened += 1
        self.browser.open(f"file://{page}?clock=manual&load={PlayerPage.opened}{query}{link}")

    def reading(self):
        return self.browser.run(READING)

    def test_show_plays_as_the_scripted_device_runs_it(self):
        self.open_manual(self.page)
        played = self.browser.run(PLAY, KEYS, END_MS, ["F1", "a"])
        expected, exit_code = scripted_frames(KEYS)
        self.assertGreater(len(expected), 100)
        for index, (got, want) in enumerate(zip(played["frames"], expected)):
            self.assertEqual(got, want, f"frame {index} (time ns, hash) differs")
        self.assertEqual(len(played["frames"]), len(expected))
        self.assertEqual(played["ended"], exit_code)
        self.assertEqual(exit_code, 1)
        self.assertNotEqual(row_text(played["kept"]["a"], 25), row_text(played["kept"]["F1"], 25))
        # The help box stands over the picture's middle rows.
        self.assertIn("F1", "".join(row_text(played["kept"]["F1"], r) for r in range(5, 21)))
        # F8: the listing as the printer would read it, one entry a line.
        self.assertIsNotNone(played["printed"])
        self.assertTrue(played["printed"].startswith("Welcome to KORVEX. "), played["printed"][:80])
        self.assertIn("\nF1 shows every key.", played["printed"])
        # The end: the exit banner on the page.
        self.assertIn("KORVEX", "".join(row_text(played["cells"], r) for r in range(1, 8)))
        # The link followed the documents (F6, F5, F6, F6 after #1), with no
        # history entry of its own.
        self.assertEqual(played["links"][0], "#1")
        self.assertEqual(played["links"][11:16], ["#1", "#2", "#1", "#2", "#3"])
        self.assertEqual(played["historyEntries"], 0)

    def test_art_plays_as_the_scripted_device_runs_it(self):
        # korvex --html --art: the pieces converted when the page was
        # written, shown by the page's art viewer frame for frame as the
        # terminal's: rows, screens, the SAUCE box, auto-scroll, the help
        # box, the next piece and back, with their transitions.
        with tempfile.TemporaryDirectory(prefix="korvex-art-") as folder:
            write_art(folder)
            page = os.path.join(folder, "art.html")
            result = write_page(page, "--art", patterns=[folder])
            self.assertEqual(result.returncode, 0, result.stderr)
            keys = [(3000, "Down"), (3500, "Next"), (4000, "F3"), (4500, "space"), (5000, "F9"), (8000, "F9"),
                    (8500, "F1"), (9000, "space"), (9500, "End"), (10000, "F6"), (16000, "F5"), (22000, "Escape")]
            self.open_manual(page)
            played = self.browser.run(PLAY, keys, 30000, ["Down", "F3"])
            bar = self.browser.run("return [...document.querySelectorAll('#keys button')].map(b => b.textContent);")
            self.open_manual(page, link="#2")
            linked = self.browser.run("const k = window.korvex; await k.ready; await k.advance(8000); "
                                      "return {cells: k.cells(), link: location.hash};")
            expected, exit_code = scripted_frames(keys, patterns=["--art", "*.ans"], cwd=folder)
        self.assertGreater(len(expected), 20)
        for index, (got, want) in enumerate(zip(played["frames"], expected)):
            self.assertEqual(got, want, f"frame {index} (time ns, hash) differs")
        self.assertEqual(len(played["frames"]), len(expected))
        self.assertEqual(played["ended"], exit_code)
        # Down: the piece's second row on top, the indicator saying so.
        self.assertEqual(row_text(played["kept"]["Down"], 1, 1, 8), " row 01 ")
        self.assertIn("row 2 of 60", row_text(played["kept"]["Down"], 25))
        sauce_box = "".join(row_text(played["kept"]["F3"], r) for r in range(1, 26))
        for line in ("File:     1tall.ans", "Title:    Sixty Rows", "Author:   An Artist"):
            self.assertIn(line, sauce_box)
        self.assertIn("F3 SAUCE", bar, "the key bar has the SAUCE box's key")
        # The link opens its piece.
        self.assertEqual(row_text(linked["cells"], 1, 1, 11), "short piece")
        self.assertEqual(linked["link"], "#2")

    def test_art_arrives_as_the_scripted_device_draws_it(self):
        # korvex --html --art --baud: each piece, ANSI and BIN, drawn as its
        # bytes arrive at the page's rate, frame for frame as the terminal's;
        # going back to a piece brings it again, and a key completes it (the
        # key between two of the arrival's 50 ms steps, where both see it at
        # the next).
        with tempfile.TemporaryDirectory(prefix="korvex-baud-") as folder:
            write_art(folder)
            with open(os.path.join(folder, "3cells.bin"), "wb") as out:
                out.write(bytes(byte for k in range(80 * 8) for byte in (0x41 + k % 26, 0x10 + k % 0x70)))
            page = os.path.join(folder, "baud.html")
            result = write_page(page, "--art", "--baud=9600", patterns=[folder])
            self.assertEqual(result.returncode, 0, result.stderr)
            keys = [(7000, "F6"), (8000, "F6"), (10000, "F5"), (11000, "F5"), (12020, "space"), (14000, "Escape")]
            self.open_manual(page)
            played = self.browser.run(PLAY, keys, 16000, [])
            expected, exit_code = scripted_frames(keys, patterns=["--art", "--baud=9600", "*.ans", "*.bin"],
                                                  cwd=folder)
        self.assertGreater(len([t for t, _ in expected if t < 7000e6]), 40, "the first piece arrived in frames")
        for index, (got, want) in enumerate(zip(played["frames"], expected)):
            self.assertEqual(got, want, f"frame {index} (time ns, hash) differs")
        self.assertEqual(len(played["frames"]), len(expected))
        self.assertEqual(played["ended"], exit_code)

    def test_keys_as_the_browser_names_them(self):
        # The page gets the DOM's names; the scripted device the test names.
        # On the long third document: pages forward and back, lines, the ends.
        keys = [(3000, "F6"), (6000, "F6"), (9000, "Next"), (9500, "Next"), (10000, "Prior"), (10500, "Down"),
                (11000, "Down"), (11500, "Up"), (12000, "Right"), (12500, "Left"), (13000, "Left"),
                (13500, "space"), (14000, "End"), (14500, "Prior"), (15000, "Home"), (15500, "Next"),
                (16000, "Escape")]
        self.open_manual(self.page)
        played = self.browser.run(PLAY, [(t, DOM_NAMES.get(name, name)) for t, name in keys], 17000, [])
        expected, exit_code = scripted_frames(keys)
        self.assertGreater(len([t for t, _ in expected if t > 9000e6]), 10, "the keys moved the text")
        self.assertEqual(played["frames"], expected)
        self.assertEqual(played["ended"], exit_code)

    def test_the_canvas_blinks_while_the_program_waits(self):
        # The third document's stars blink; it waits for the reader from
        # before 9000 ms. The blink changes every 228.29 ms from clock 0:
        # these are the middles of four half periods in a row.
        self.open_manual(self.page)
        middles = [round((half + 0.5) * 228.29) for half in range(40, 44)]
        shown, hidden, shown_again, hidden_again = self.browser.run(CANVAS_HASHES, [(3000, "F6"), (6000, "F6")],
                                                                    middles)
        self.assertNotEqual(shown, hidden, "the blinking cells changed while the program waited")
        self.assertEqual(shown, shown_again)
        self.assertEqual(hidden, hidden_again)

    def test_a_link_opens_its_document_as_f6_would_reach_it(self):
        keys = [(3000, "Next"), (3500, "F5"), (10000, "F6"), (17000, "Escape")]
        cases = [("#3", ["--first=3"], ["#3", "#3", "#2", "#3", "#3"]),
                 ("#2", ["--first=2"], ["#2", "#2", "#1", "#2", "#2"]),
                 # A number outside the show, or no number, opens the first.
                 ("#9", ["--first=9"], ["#1", "#1", "#1", "#2", "#2"]),
                 ("#0", ["--first=0"], ["#1", "#1", "#1", "#2", "#2"]),
                 ("#x", [], ["#1", "#1", "#1", "#2", "#2"])]
        for link, start, links in cases:
            with self.subTest(link=link):
                self.open_manual(self.page, link)
                played = self.browser.run(PLAY, keys, 20000, [])
                expected, _ = scripted_frames(keys, *start)
                self.assertEqual(played["frames"], expected)
                self.assertEqual(played["links"], links)
                self.assertEqual(played["historyEntries"], 0)

    def test_a_link_changed_by_hand_opens_that_document(self):
        self.open_manual(self.page, "#3")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); location.hash = '#1'; return 0;")
        reading = None
        for _ in range(100):  # the page loads again: wait for its show
            try:
                reading = self.browser.run(
                    "if (!window.korvex) return null; await window.korvex.ready; await window.korvex.advance(3000);"
                    + READING)
            except (RuntimeError, OSError):  # the script ran into the page's reload
                reading = None
            if reading and reading["shown"] == ["korvex-text-1"]:
                break
            time.sleep(0.05)
        self.assertEqual(reading["shown"], ["korvex-text-1"])
        self.assertEqual(reading["link"], "#1")

    def test_the_text_follows_the_document_and_the_window(self):
        self.open_manual(self.page, "#3")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        reading = self.reading()
        self.assertEqual(reading["shown"], ["korvex-text-3"])
        self.assertEqual(reading["text"], det_text("3NIGHT.DET"))
        self.assertEqual(reading["label"], "3NIGHT, document 3 of 3, page 1 of 34")
        self.assertEqual(reading["window"], window_lines(reading["cells"], *NIGHT_WINDOW))
        self.assertTrue(reading["window"].startswith("A long text, for paging and auto-scroll.\n"))
        # The browser's find sees the document shown, not the others.
        found = self.browser.run("const f = (w) => { getSelection().removeAllRanges(); return window.find(w); };"
                                 "return [f('comes on with a random effect'),"
                                 " f('Each document is a picture with a text')];")
        self.assertEqual(found, [True, False])
        # A page on: the live region holds the window's new lines.
        self.browser.run("await window.korvex.press('Next'); return 0;")
        paged = self.reading()
        self.assertEqual(paged["label"], "3NIGHT, document 3 of 3, page 2 of 34")
        self.assertEqual(paged["window"], window_lines(paged["cells"], *NIGHT_WINDOW))
        self.assertNotEqual(paged["window"], reading["window"])
        self.assertIn("  9  each picture comes on with a random effect", paged["window"])
        # A line on: only the line that came in, whole.
        self.browser.run("await window.korvex.press('Down'); return 0;")
        down = self.reading()
        self.assertEqual(down["window"], window_lines(down["cells"], *NIGHT_WINDOW).split("\n")[-1])
        self.assertEqual(down["window"], " 15  each picture comes on with a random effect")
        # A colour key draws the window again with nothing new: the region keeps its line.
        self.browser.run("await window.korvex.press('Right'); return 0;")
        self.assertEqual(self.reading()["window"], down["window"])
        # Auto-scroll moves it a line at a time: each step says its one new line.
        self.browser.run("await window.korvex.press('F9'); await window.korvex.advance(3000); return 0;")
        scrolled = self.reading()
        self.assertEqual(scrolled["window"], window_lines(scrolled["cells"], *NIGHT_WINDOW).split("\n")[-1])
        self.assertNotEqual(scrolled["window"], down["window"])
        # Back a document: its text, its window.
        self.browser.run("await window.korvex.press('F5'); await window.korvex.advance(5000); return 0;")
        back = self.reading()
        self.assertEqual(back["shown"], ["korvex-text-2"])
        self.assertEqual(back["text"], det_text("2PALETTE.DET"))
        self.assertEqual(back["label"], "2PALETTE, document 2 of 3, page 1 of 2")
        self.assertEqual(back["window"], window_lines(back["cells"], 12, 36, 5, 42))

    def test_select_all_and_copy_take_the_documents_text(self):
        self.open_manual(self.page, "#2")
        self.browser.run("""
          await window.korvex.ready; await window.korvex.advance(3000);
          window.copied = [];
          addEventListener("copy", (e) => window.copied.push(e.defaultPrevented ? e.clipboardData.getData("text/plain") : null));
          return 0;""")
        control = "\ue009"
        # Ctrl-C with nothing selected: the document's whole text.
        self.browser.actions([{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": control}, {"type": "keyDown", "value": "c"},
            {"type": "keyUp", "value": "c"}, {"type": "keyUp", "value": control}]}])
        # Ctrl-A: the selection is the document's whole text.
        self.browser.actions([{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": control}, {"type": "keyDown", "value": "a"},
            {"type": "keyUp", "value": "a"}, {"type": "keyUp", "value": control}]}])
        got = self.browser.run("return {copied: window.copied, selected: getSelection().toString()};")
        self.assertEqual(got["copied"], [det_text("2PALETTE.DET")])
        self.assertEqual(got["selected"], det_text("2PALETTE.DET"))

    def test_reduced_motion_shows_each_picture_at_once(self):
        keys = [(3000, "F6"), (4000, "F7"), (5000, "F7"), (6000, "F5"), (7000, "Escape")]
        try:
            self.browser.reduce_motion(True)
            for query, start in (("", ["--at-once"]), ("&motion=full", [])):
                with self.subTest(query=query):
                    self.open_manual(self.page, "", query)
                    played = self.browser.run(PLAY, keys, 8000, [])
                    expected, _ = scripted_frames(keys, *start)
                    self.assertEqual(played["frames"], expected)
            at_once, _ = scripted_frames(keys, "--at-once")
            stepped, _ = scripted_frames(keys)
            self.assertLess(len(at_once), 12)  # a frame for each picture and key, no steps
            self.assertGreater(len(stepped), 100)
        finally:
            self.browser.reduce_motion(False)

    def test_gestures_are_the_keys_they_stand_for(self):
        self.open_manual(self.page, "#2")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        screen = self.browser.run("const r = document.getElementById('screen').getBoundingClientRect();"
                                  "return [r.left, r.top, r.width, r.height];")
        left, top, width, height = screen
        middle = (int(left + width / 2), int(top + height / 2))

        def gesture(start, end):
            moves = [{"type": "pointerMove", "duration": 0, "x": start[0], "y": start[1]},
                     {"type": "pointerDown", "button": 0}]
            if end != start:
                moves.append({"type": "pointerMove", "duration": 100, "x": end[0], "y": end[1]})
            moves.append({"type": "pointerUp", "button": 0})
            self.browser.actions([{"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
                                   "actions": moves}])
            return self.browser.run("await window.korvex.settled(); await window.korvex.advance(5000);" + READING)

        far = int(width / 4)
        cases = [  # (what, start, end, the screen's name after it)
            ("swipe left: F6", middle, (middle[0] - far, middle[1]), "3NIGHT, document 3 of 3, page 1 of 34"),
            ("swipe up: PgDn", middle, (middle[0], middle[1] - far), "3NIGHT, document 3 of 3, page 2 of 34"),
            ("tap on the right: PgDn", (middle[0] + far, middle[1]), (middle[0] + far, middle[1]),
             "3NIGHT, document 3 of 3, page 3 of 34"),
            ("tap on the left: PgUp", (middle[0] - far, middle[1]), (middle[0] - far, middle[1]),
             "3NIGHT, document 3 of 3, page 2 of 34"),
            ("swipe down: PgUp", middle, (middle[0], middle[1] + far), "3NIGHT, document 3 of 3, page 1 of 34"),
            ("swipe right: F5", middle, (middle[0] + far, middle[1]), "2PALETTE, document 2 of 3, page 1 of 2"),
            ("a short drag: nothing", middle, (middle[0] + 20, middle[1]), "2PALETTE, document 2 of 3, page 1 of 2"),
        ]
        for what, start, end, label in cases:
            with self.subTest(what):
                self.assertEqual(gesture(start, end)["label"], label)

    def test_tab_reaches_the_key_bar_with_visible_focus(self):
        self.open_manual(self.page)
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000);"
                         "document.getElementById('screen').focus(); return 0;")
        self.browser.actions([{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": "\ue004"}, {"type": "keyUp", "value": "\ue004"}]}])
        focused = self.browser.run("const e = document.activeElement, s = getComputedStyle(e);"
                                   "return [e.tagName, e.textContent, s.outlineStyle, s.outlineWidth];")
        self.assertEqual(focused[:3], ["BUTTON", "F1 help", "solid"])
        self.assertNotEqual(focused[3], "0px")
        # Enter presses the button: F1's help box; the focus stays on the bar.
        self.browser.actions([{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": "\ue007"}, {"type": "keyUp", "value": "\ue007"}]}])
        after = self.browser.run("await window.korvex.settled(); return [document.activeElement.textContent,"
                                 " window.korvex.cells()];")
        self.assertEqual(after[0], "F1 help")
        self.assertIn("F1", "".join(row_text(after[1], r) for r in range(5, 21)))

    def test_the_full_screen_button_and_f11(self):
        self.open_manual(self.page)
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        where = self.browser.run("const b = Array.from(document.querySelectorAll('#keys button')).pop();"
                                 "const r = b.getBoundingClientRect(); return [b.textContent, r.left + r.width / 2,"
                                 " r.top + r.height / 2];")
        self.assertEqual(where[0], "Full screen")
        state = ("await new Promise((r) => setTimeout(r, 200)); return [!!document.fullscreenElement,"
                 " Array.from(document.querySelectorAll('#keys button')).pop().getAttribute('aria-pressed')];")
        self.browser.actions([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "duration": 0, "x": int(where[1]), "y": int(where[2])},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
        self.assertEqual(self.browser.run(state), [True, "true"])
        self.browser.actions([{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": "\ue03b"}, {"type": "keyUp", "value": "\ue03b"}]}])  # F11
        self.assertEqual(self.browser.run(state), [False, "false"])

    def test_advance_ends_the_waits_its_new_time_reaches(self):
        expected, _ = scripted_frames([(60000, "Escape")])
        # The first transition's last step: the last frame before the viewer idles.
        last = max(t for t, _ in expected if t < 30_000_000_000)
        self.assertEqual(last % 1_000_000, 0)
        self.open_manual(self.page)
        got = self.browser.run("await window.korvex.ready; await window.korvex.advance(a[0]);"
                               "return window.korvex.frames();", last // 1_000_000)
        self.assertEqual(got, [f for f in expected if f[0] <= last])

    def test_the_frame_log_keeps_the_last_ten_thousand(self):
        keys = [(3000 * (i + 1), "F5" if i % 2 else "F6") for i in range(130)] + [(3000 * 131, "Escape")]
        self.open_manual(self.page)
        played = self.browser.run(PLAY, keys, 3000 * 132, [])
        expected, _ = scripted_frames(keys)
        self.assertGreater(len(expected), 10000)
        self.assertEqual(played["frames"], expected[-10000:])

    def test_the_whole_picture_fits_a_phone(self):
        for width, height in ((390, 844), (360, 640)):
            with self.subTest(f"{width} x {height}"):
                phone = start_phone(width, height)
                try:
                    phone.open(f"file://{self.page}?clock=manual#2")
                    got = phone.run(GEOMETRY)
                    phone.screenshot(os.path.join(self.folder.name, f"phone-{width}x{height}.png"))
                finally:
                    phone.close()
                self.assertEqual(got["viewport"], [width, height])
                # Nothing wider or taller than the window: nothing cut off, nothing zoomed out.
                self.assertEqual(got["page"], [width, height])
                self.assertEqual(got["inner"], [width, height])
                left, top, right, bottom = got["screen"]
                self.assertGreaterEqual(left, 0)
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(bottom, height)
                # As large as fits: the window's whole width, in the picture's proportions.
                self.assertAlmostEqual(right - left, width, delta=1)
                self.assertAlmostEqual((bottom - top) * 640 / 400, right - left, delta=1)

    def test_the_focus_ring_stands_out_from_the_page(self):
        self.open_manual(self.page)
        style = self.browser.run("await window.korvex.ready; const screen = document.getElementById('screen');"
                                 "document.getElementById('keys').firstChild.focus(); screen.focus();"
                                 "const s = getComputedStyle(screen);"
                                 "return [screen.matches(':focus-visible'), s.outlineStyle, s.outlineWidth,"
                                 " s.outlineColor, getComputedStyle(document.body).backgroundColor];")
        visible, outline, thickness, colour, page = style
        self.assertTrue(visible)
        self.assertEqual(outline, "solid")
        self.assertGreaterEqual(float(thickness.rstrip("px")), 2)
        self.assertGreaterEqual(contrast(css_rgb(colour), css_rgb(page)), 3)

    def check_pixels(self, page, bits, blink=True):
        self.open_manual(page)
        # 3200 ms lies in the blink's shown half (it changes every 228.29 ms from clock 0).
        got = self.browser.run(CANVAS, 3200)
        cells = bytearray(got["cells"])
        # Bit 7 as the blink's shown half (the sample's first document has none).
        if blink:
            for i in range(1, 4000, 2):
                cells[i] &= 0x7F
        binary = os.path.join(self.folder.name, f"cells{bits}.bin")
        picture = binary + ".png"
        with open(binary, "wb") as out:
            out.write(cells)
        subprocess.run(["ansilove", "-q", "-c", "80", "-b", str(bits), "-o", picture, binary],
                       check=True, capture_output=True)
        expected = read_png(picture)
        self.assertEqual((got["width"], got["height"]), (len(expected[0]), len(expected)))
        pixels = got["pixels"]
        differing = sum(1 for y in range(got["height"]) for x in range(got["width"])
                        if tuple(pixels[(y * got["width"] + x) * 4:(y * got["width"] + x) * 4 + 3])
                        != expected[y][x])
        self.assertEqual(differing, 0, f"{differing} pixels differ from ansilove's drawing")

    def test_canvas_draws_what_ansilove_draws(self):
        self.check_pixels(self.page, 8)

    def test_canvas_draws_what_ansilove_draws_nine_wide(self):
        self.check_pixels(self.page9, 9)

    def test_every_glyph_nine_wide_as_ansilove_draws_it(self):
        self.check_pixels(self.glyphs9, 9, blink=False)


class Chromium(PlayerPage, unittest.TestCase):
    def test_f2_shows_the_no_function_notice(self):
        self.open_manual(self.page)
        played = self.browser.run(PLAY, [(3000, "F2"), (3500, "Down"), (4000, "a")], 4500, ["F2", "a"])
        self.assertEqual(played["kept"]["F2"], played["kept"]["a"])

    def test_auto_scroll_runs_on_the_clock_alone(self):
        # The third document's text is long; F9 there, then only the clock.
        keys = [(3000, "F6"), (6000, "F6"), (9000, "F9"), (30000, "Escape")]
        self.open_manual(self.page)
        played = self.browser.run(PLAY, keys, 31000, [])
        expected, _ = scripted_frames(keys)
        self.assertEqual(played["frames"], expected)
        scrolled = [t for t, _ in expected if 9000e6 < t < 30000e6]
        self.assertGreater(len(scrolled), 3, "auto-scroll drew steps between F9 and Esc")

    def test_a_screen_reader_reads_the_text_and_the_screens_name(self):
        self.open_manual(self.page, "#3")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        nodes = [node for node in self.browser.cdp("Accessibility.getFullAXTree")["nodes"]
                 if not node.get("ignored")]

        def value(node, key):
            return (node.get(key) or {}).get("value")

        def named(role):
            return [value(node, "name") for node in nodes if value(node, "role") == role]

        self.assertEqual(named("application"), ["3NIGHT, document 3 of 3, page 1 of 34"])
        self.assertIn("3NIGHT", named("heading"))
        texts = "\n".join(name for name in named("StaticText") if name)
        self.assertIn("A long text, for paging and auto-scroll.", texts)
        self.assertIn("300  F8 prints the text, F2 opens a shell", texts)
        self.assertNotIn("Each document is a picture with a text", texts)  # the documents not shown are hidden
        live = [node for node in nodes
                if any(p["name"] == "live" and p["value"]["value"] == "polite" for p in node.get("properties", []))]
        self.assertTrue(live, "a polite live region")
        self.assertEqual(len(named("button")), 16)
        self.assertIn("Full screen", named("button"))

    def test_one_main_one_heading_and_nothing_outside_them(self):
        self.open_manual(self.page, "#3")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        nodes = {node["nodeId"]: node for node in self.browser.cdp("Accessibility.getFullAXTree")["nodes"]}

        def role(node):
            return (node.get("role") or {}).get("value")

        def level(node):
            return next((p["value"]["value"] for p in node.get("properties", []) if p["name"] == "level"), None)

        shown = [node for node in nodes.values() if not node.get("ignored")]
        self.assertEqual(len([node for node in shown if role(node) == "main"]), 1)
        headings = [node for node in shown if role(node) == "heading" and level(node) == 1]
        self.assertEqual([node["name"]["value"] for node in headings], ["Welcome to KORVEX."])

        def in_main(node):
            while node is not None:
                if role(node) == "main":
                    return True
                node = nodes.get(node.get("parentId"))
            return False

        outside = [node["name"]["value"] for node in shown if role(node) == "StaticText" and not in_main(node)]
        self.assertEqual(outside, [])

    def test_a_large_window_scales_by_a_whole_number(self):
        try:
            self.browser.cdp("Emulation.setDeviceMetricsOverride",
                             {"width": 1400, "height": 900, "deviceScaleFactor": 1, "mobile": False})
            self.open_manual(self.page)
            got = self.browser.run(GEOMETRY)
        finally:
            self.browser.cdp("Emulation.clearDeviceMetricsOverride")
        left, top, right, bottom = got["screen"]
        self.assertEqual([right - left, bottom - top], [1280, 800])

    def test_printing_gives_the_picture_and_the_documents_text(self):
        self.open_manual(self.page, "#3")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
        pdf = os.path.join(self.folder.name, "printed.pdf")
        with open(pdf, "wb") as out:
            out.write(base64.b64decode(self.browser.cdp("Page.printToPDF")["data"]))
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("3NIGHT", text)
        self.assertIn("A long text, for paging and auto-scroll.", text)
        self.assertIn("F8 prints the text, F2 opens a shell", text)
        self.assertIn("The end. F6 or Esc ends the show.", text)
        self.assertNotIn("Each document is a picture with a text", text)  # the other documents
        self.assertNotIn("F1 help", text)  # the key bar
        images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True, check=True).stdout
        self.assertGreaterEqual(len(images.splitlines()), 3, "the screen's picture is printed")
        # F8: the listing alone.
        try:
            self.browser.cdp("Emulation.setEmulatedMedia", {"media": "print"})
            shown = self.browser.run("""
              window.print = () => { window.printedLayout = ["#screen", "#print", ".reading"].map(
                  (selector) => document.querySelector(selector).getClientRects().length > 0); };
              await window.korvex.press("F8");
              return window.printedLayout;""")
        finally:
            self.browser.cdp("Emulation.setEmulatedMedia", {"media": ""})
        self.assertEqual(shown, [False, True, False])  # laid out: the listing alone

    def test_printing_wraps_a_long_line_at_its_blanks(self):
        words = " ".join(f"word{n:02}" for n in range(40))  # 279 characters, one line
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(os.path.join(SAMPLES, "1TITLE.DEB"), os.path.join(folder, "LONG.DEB"))
            with open(os.path.join(folder, "LONG.DET"), "wb") as det:
                det.write(b"3,60,2,2,31,0,0\r\n" + words.encode() + b"\r\n" + b"x" * 200 + b"\r\n")
            page = os.path.join(folder, "show.html")
            result = write_page(page, "--title=Long lines", patterns=[os.path.join(folder, "*")])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.open_manual(page)
            self.browser.run("await window.korvex.ready; await window.korvex.advance(3000); return 0;")
            pdf = os.path.join(folder, "printed.pdf")
            with open(pdf, "wb") as out:
                out.write(base64.b64decode(self.browser.cdp("Page.printToPDF")["data"]))
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
        lines = [line for line in text.splitlines() if "word" in line]
        self.assertGreater(len(lines), 1, "the line wraps")
        self.assertEqual(" ".join(lines).split(), words.split())  # every piece ends at a blank
        pieces = [line for line in text.splitlines() if line and set(line) == {"x"}]
        self.assertGreater(len(pieces), 1, "a word longer than the page wraps where it must")
        self.assertEqual(sum(len(piece) for piece in pieces), 200)

    def test_page_asks_the_network_for_nothing(self):
        self.browser.open("about:blank")
        self.browser.requested_urls()
        url = "file://" + self.page
        self.browser.open(url)
        self.browser.run("await new Promise((r) => setTimeout(r, 1500)); return 0;")
        asked = [u for u in self.browser.requested_urls() if not u.startswith("chrome://")]
        self.assertEqual([u for u in asked if u != url and not u.startswith("data:")], [])

    def test_hostile_names_and_texts_stay_text(self):
        with tempfile.TemporaryDirectory() as folder:
            name = "<!--<script>&x"
            shutil.copy(os.path.join(SAMPLES, "1TITLE.DEB"), os.path.join(folder, name + ".DEB"))
            with open(os.path.join(folder, name + ".DET"), "wb") as det:
                det.write(b"3,60,2,2,31,0,0\r\n</pre><script>window.owned = 1</script>\r\n")
            page = os.path.join(folder, "show.html")
            result = write_page(page, "--title=</title><script>window.owned = 2</script>",
                                patterns=[os.path.join(folder, "*")])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.open_manual(page)
            got = self.browser.run("await window.korvex.ready; await window.korvex.advance(3000);" + READ +
                                   "return [window.owned || 0, document.title, readPage()];")
            self.assertEqual(got[0], 0)
            self.assertEqual(got[1], "</title><script>window.owned = 2</script>")
            reading = got[2]
            self.assertEqual(reading["text"], "</pre><script>window.owned = 1</script>")
            self.assertTrue(reading["label"].startswith(name + ", document 1 of 1"), reading["label"])

    def test_a_screenshot_shows_the_show_and_its_key_bar(self):
        self.open_manual(self.page, "#2")
        self.browser.run("await window.korvex.ready; await window.korvex.advance(5000); return 0;")
        shot = os.path.join(self.folder.name, "show.png")
        self.browser.screenshot(shot)
        rows = read_png(shot)
        # The picture's bright backgrounds and the key bar's grey buttons are both there.
        colours = {pixel for row in rows[::4] for pixel in row[::4]}
        self.assertIn((0x55, 0xFF, 0xFF), colours)  # light cyan, row 11 of the chart
        self.assertIn((0x22, 0x22, 0x22), colours)  # a key bar button


class Firefox(PlayerPage, unittest.TestCase):
    pass


class PageSource(unittest.TestCase):
    """What the page holds before any script runs: the words of the show."""

    class Collector(html.parser.HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.title, self.description, self.sections, self.at = None, None, [], []

        def handle_starttag(self, tag, attrs):
            attrs = dict(attrs)
            if tag == "meta" and attrs.get("name") == "description":
                self.description = attrs["content"]
            if tag == "section":
                self.sections.append({"id": attrs.get("id"), "name": "", "text": ""})
            self.at.append(tag)

        def handle_endtag(self, tag):
            if self.at and self.at[-1] == tag:
                self.at.pop()

        def handle_data(self, data):
            where = self.at[-1] if self.at else None
            if where == "title":
                self.title = (self.title or "") + data
            elif where == "h2" and self.sections:
                self.sections[-1]["name"] += data
            elif where == "pre" and self.sections:
                self.sections[-1]["text"] += data

    def parse(self, *options, patterns=None):
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "show.html")
            result = write_page(page, *options, patterns=patterns)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(page, encoding="utf-8") as source:
                text = source.read()
        collector = self.Collector()
        collector.feed(text)
        return collector, text

    def test_every_documents_text_title_and_description(self):
        page, _ = self.parse()
        self.assertEqual(page.title, "Welcome to KORVEX.")
        self.assertTrue(page.description.startswith("Welcome to KORVEX. Each document is a picture"),
                        page.description)
        self.assertLessEqual(len(page.description), 161)
        self.assertEqual([(s["id"], s["name"]) for s in page.sections],
                         [("korvex-text-1", "1TITLE"), ("korvex-text-2", "2PALETTE"), ("korvex-text-3", "3NIGHT")])
        for section, name in zip(page.sections, ("1TITLE.DET", "2PALETTE.DET", "3NIGHT.DET")):
            self.assertEqual(section["text"], det_text(name))

    def test_the_title_option_and_the_fallbacks(self):
        page, source = self.parse("--title=Q&A: <b>__KORVEX_TEXTS__</b> \"night\"")
        self.assertEqual(page.title, "Q&A: <b>__KORVEX_TEXTS__</b> \"night\"")
        self.assertNotIn("<b>", source)
        self.assertEqual(source.count('<section id="korvex-text-1">'), 1)
        with tempfile.TemporaryDirectory() as folder:
            # No line of the first text has a character: the screen image's name.
            shutil.copy(os.path.join(SAMPLES, "1TITLE.DEB"), os.path.join(folder, "OPENING.DEB"))
            with open(os.path.join(folder, "OPENING.DET"), "wb") as det:
                det.write(b"3,60,2,2,31,0,0\r\n   \r\n\r\n")
            page, _ = self.parse(patterns=[os.path.join(folder, "*")])
            self.assertEqual(page.title, "OPENING")
            self.assertEqual(page.description, "OPENING")
            self.assertEqual(page.sections[0]["text"], "")


class HtmlOption(unittest.TestCase):
    def test_failures_say_what_and_leave_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "no", "show.html")
            result = write_page(missing)
            self.assertEqual(result.returncode, 2)
            self.assertIn(missing, result.stderr)
            result = subprocess.run([KORVEX, f"--html={folder}/x.html", os.path.join(folder, "*")],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 4)
            self.assertIn("no file", result.stderr)
            for options in (["--font-width=10"], [f"--record={folder}/x.cast"], ["--title="]):
                result = subprocess.run([KORVEX, f"--html={folder}/x.html", *options, SAMPLES + "/*"],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 2, options)
                self.assertIn("korvex --help", result.stderr)
            self.assertEqual(os.listdir(folder), [])

    def test_a_missing_player_says_how_to_get_it(self):
        # The program alone, with no player beside it or installed beside it.
        with tempfile.TemporaryDirectory() as folder:
            alone = os.path.join(folder, "bin", "korvex")
            os.mkdir(os.path.dirname(alone))
            shutil.copy(KORVEX, alone)
            page = os.path.join(folder, "show.html")
            result = subprocess.run([alone, f"--html={page}", SAMPLES + "/*"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 2)
            self.assertIn("korvex-player.html is not installed", result.stderr)
            self.assertIn("/share/korvex/player/korvex-player.html", result.stderr)
            self.assertIn("emscripten", result.stderr)
            self.assertFalse(os.path.exists(page))


if __name__ == "__main__":
    if BROWSER == "firefox":
        if not marionette.installed():
            print(f"SKIPPED the Firefox tests: {marionette.FIREFOX} is not installed (make test installs it)")
            sys.exit(77)
        suites = [Firefox]
    else:
        suites = [Chromium, PageSource, HtmlOption]
    loader = unittest.TestLoader()
    tests = unittest.TestSuite(loader.loadTestsFromTestCase(suite) for suite in suites)
    result = unittest.TextTestRunner(verbosity=2).run(tests)
    sys.exit(0 if result.wasSuccessful() else 1)
