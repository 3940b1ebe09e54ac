"""What the audience's tests share: a show run in a private tmux server
(its screen read back cell by cell from capture-pane -e), the page's cells
as the show would show them, and waiting for the two to agree."""
import os
import re
import shutil
import subprocess
import tempfile
import time

# The VGA palette, as the show sends it in 24-bit colour.
PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
# Code page 437's glyphs below 20h and at 7Fh; the rest as Python's codec has them.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(byte):
    if byte < 0x20:
        return LOW_GLYPHS[byte]
    if byte == 0x7F:
        return "⌂"
    return bytes([byte]).decode("cp437")


class Show:
    """korvex in an 80 x 25 tmux window of its own server, in 24-bit colour;
    its standard error kept in a file."""

    def __init__(self, korvex, arguments):
        self.folder = tempfile.mkdtemp(prefix="korvex-audience-")
        self.server = "korvex-audience-" + str(os.getpid()) + "-" + str(id(self))
        self.errors = os.path.join(self.folder, "stderr")
        command = " ".join(["exec", shlex_quote(korvex), *map(shlex_quote, arguments), "2>" + shlex_quote(self.errors)])
        subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                        "env", "TERM=xterm-256color", "COLORTERM=truecolor", "sh", "-c", command], check=True)

    def url(self, timeout=30):
        """The page's address, as the show told it on standard error."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            text = open(self.errors, encoding="utf-8", errors="replace").read() if os.path.exists(self.errors) else ""
            found = re.search(r"http://\S+", text)
            if found:
                return found.group(0)
            time.sleep(0.05)
        raise AssertionError("the show told no address: " + repr(text))

    def keys(self, *names):
        subprocess.run(["tmux", "-L", self.server, "send-keys", *names], check=True)

    def running(self):
        return subprocess.run(["tmux", "-L", self.server, "has-session"], stderr=subprocess.DEVNULL).returncode == 0

    def screen(self):
        """The show's 2000 cells as (glyph, foreground RGB, background RGB)."""
        text = subprocess.run(["tmux", "-L", self.server, "capture-pane", "-p", "-e", "-N"], check=True,
                              capture_output=True).stdout.decode("utf-8")
        cells = []
        foreground = background = None  # capture-pane tells a change only, across lines too
        for line in text.split("\n")[:25]:
            row = []
            for part in re.split(r"(\x1b\[[0-9;]*m)", line):
                if part.startswith("\x1b["):
                    numbers = [int(n) if n else 0 for n in part[2:-1].split(";")]
                    i = 0
                    while i < len(numbers):
                        n = numbers[i]
                        if n == 0:
                            foreground = background = None
                        elif n in (38, 48) and i + 4 < len(numbers) and numbers[i + 1] == 2:
                            colour = tuple(numbers[i + 2:i + 5])
                            if n == 38:
                                foreground = colour
                            else:
                                background = colour
                            i += 4
                        i += 1
                    continue
                for character in part:
                    row.append((character, foreground, background))
            cells.extend((row + [(" ", None, None)] * 80)[:80])
        return cells

    def stop(self):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.folder, ignore_errors=True)


def shlex_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def page_screen(cells, blink_mode):
    """The page's cells (character, attribute bytes) as the show draws them:
    (glyph, foreground, background), the glyph None where a blinking cell
    may be in its hidden phase."""
    looks = []
    for cell in range(2000):
        character, attribute = cells[cell * 2], cells[cell * 2 + 1]
        blinking = blink_mode and attribute & 0x80
        background = (attribute >> 4) & (0x07 if blink_mode else 0x0F)
        looks.append((None if blinking else glyph(character), PALETTE[attribute & 0x0F] if not blinking else None,
                      PALETTE[background]))
    return looks


def differences(page, show):
    """The cells where the page and the show differ, as text for a failure."""
    found = []
    for cell, ((glyph_, foreground, background), (shown, shown_foreground, shown_background)) in enumerate(
            zip(page, show)):
        if background != shown_background or (glyph_ is not None and
                                               (glyph_ != shown or (shown.strip() and foreground != shown_foreground))):
            found.append(f"row {cell // 80 + 1} column {cell % 80 + 1}: page {(glyph_, foreground, background)}, "
                         f"show {(shown, shown_foreground, shown_background)}")
    return found


PAGE_SCREEN = """
const f = window.korvexFollowing;
return f ? {cells: f.cells(), blink: f.blinkMode(), following: f.following(), serial: f.place()} : null;
"""


def wait_until_equal(test, browser, show, what, timeout=30):
    """Waits until the page shows what the show shows; fails with the cells
    that differ."""
    deadline = time.monotonic() + timeout
    found = ["the page drew nothing"]
    while time.monotonic() < deadline:
        page = browser.run(PAGE_SCREEN)
        if page and len(page["cells"]) == 4000:
            found = differences(page_screen(page["cells"], page["blink"]), show.screen())
            if not found:
                return page
        time.sleep(0.2)
    test.fail(f"{what}: the page is not the show's screen ({len(found)} cells differ):\n" + "\n".join(found[:10]))
