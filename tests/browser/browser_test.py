#!/usr/bin/env python3
"""The browser player in headless chromium: the page that `korvex --html`
writes plays the same show as the scripted device (frame by frame, at the
same times), draws the pixels ansilove draws, asks the network for nothing,
and `korvex --html` fails clearly. Usage: browser_test.py KORVEX SCRIPTED_FRAMES SAMPLES"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import read_png  # noqa: E402
from webdriver import Browser  # noqa: E402

KORVEX, SCRIPTED, SAMPLES = sys.argv[1:4]
SEED = "7"
# Keys in the page's names at their times (ms): movement, colour, auto-scroll,
# help, blink mode, a key's notice, printing, documents, Esc. (F2 differs by
# design: the terminal opens a shell, the page shows the notice.)
KEYS = [(3000, "Down"), (3500, "Next"), (4000, "Right"), (4500, "F9"), (9000, "F9"), (9500, "F1"),
        (10000, "space"), (10500, "F10"), (12000, "a"), (12500, "Up"),
        (13000, "F8"), (13500, "F6"), (20000, "F5"), (27000, "F6"), (34000, "F6"), (41000, "plus"),
        (41500, "F9"), (50000, "Escape")]
END_MS = 60000

# The show under the manual clock: each key at its time, the cells kept after
# some of them; then every frame the page drew with its time.
PLAY = """
const [keys, endMs, keep] = a;
const k = window.korvex;
await k.ready;
window.print = () => { window.printed = document.getElementById("print").textContent; };
let at = 0;
const kept = {};
for (const [time, name] of keys) {
  await k.advance(time - at); at = time;
  await k.press(name);
  if (keep.includes(name)) kept[name] = k.cells();
}
await k.advance(endMs - at);
return {frames: k.frames(), kept, printed: window.printed || null, ended: k.ended(), cells: k.cells()};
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


def scripted_frames(keys):
    argument = ",".join(f"{time}:{name}" for time, name in keys)
    out = subprocess.run([SCRIPTED, argument, f"--seed={SEED}", os.path.join(SAMPLES, "*")],
                         capture_output=True, text=True, check=True).stdout
    frames = [[int(t), int(h)] for t, h in (line.split() for line in out.splitlines()
                                            if line and line[0].isdigit())]
    exit_code = int([line for line in out.splitlines() if line.startswith("exit ")][0].split()[1])
    return frames, exit_code


def write_page(path, *options, show=SAMPLES):
    return subprocess.run([KORVEX, f"--html={path}", f"--seed={SEED}", *options, os.path.join(show, "*")],
                          capture_output=True, text=True)


def row_text(cells, row):
    return bytes(cells[(row - 1) * 160:row * 160:2]).decode("cp437")


class BrowserPlayer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="korvex-browser-")
        cls.page = os.path.join(cls.folder.name, "show.html")
        cls.page9 = os.path.join(cls.folder.name, "show9.html")
        glyphs = os.path.join(cls.folder.name, "glyphs")
        os.mkdir(glyphs)
        write_every_glyph_show(glyphs)
        cls.glyphs9 = os.path.join(cls.folder.name, "glyphs9.html")
        for path, options, show in ((cls.page, [], SAMPLES), (cls.page9, ["--font-width=9"], SAMPLES),
                                    (cls.glyphs9, ["--font-width=9"], glyphs)):
            result = write_page(path, *options, show=show)
            assert result.returncode == 0, result.stderr
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def open_manual(self, page):
        self.browser.open("file://" + page + "?clock=manual")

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

    def test_f2_shows_the_no_function_notice(self):
        self.open_manual(self.page)
        played = self.browser.run(PLAY, [(3000, "F2"), (3500, "Down"), (4000, "a")], 4500, ["F2", "a"])
        self.assertEqual(played["kept"]["F2"], played["kept"]["a"])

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

    def test_auto_scroll_runs_on_the_clock_alone(self):
        # The third document's text is long; F9 there, then only the clock.
        keys = [(3000, "F6"), (6000, "F6"), (9000, "F9"), (30000, "Escape")]
        self.open_manual(self.page)
        played = self.browser.run(PLAY, keys, 31000, [])
        expected, _ = scripted_frames(keys)
        self.assertEqual(played["frames"], expected)
        scrolled = [t for t, _ in expected if 9000e6 < t < 30000e6]
        self.assertGreater(len(scrolled), 3, "auto-scroll drew steps between F9 and Esc")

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

    def test_page_asks_the_network_for_nothing(self):
        self.browser.open("about:blank")
        self.browser.requested_urls()
        url = "file://" + self.page
        self.browser.open(url)
        self.browser.run("await new Promise((r) => setTimeout(r, 1500)); return 0;")
        asked = [u for u in self.browser.requested_urls() if not u.startswith("chrome://")]
        self.assertEqual([u for u in asked if u != url and not u.startswith("data:")], [])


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
            for options in (["--font-width=10"], [f"--record={folder}/x.cast"]):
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
    unittest.main(argv=[sys.argv[0], "-v"])
