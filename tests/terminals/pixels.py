# The pixel painters in the real terminals that draw images: kitty with
# --pixels=kitty and xterm as a VT340 with --pixels=sixel (and --pixels=auto
# in each, which must choose the same). Each document of the show, as the
# viewer first waits on it, screenshot and held to the --png picture of the
# same screen scaled by the painter's whole number and centred: kitty's
# pixels exactly, sixel's within its whole percentages; then the window
# made larger (twice the scale) and, in kitty, the 9-pixel-wide font.
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
import png  # noqa: E402
import screen_check as sc  # noqa: E402
import terminals  # noqa: E402

CELL_WIDTH, CELL_HEIGHT = 8, terminals.PIXELS  # Px IBM VGA8 at 16 pixels


def xterm_vt340(command, home):
    # 26 rows: sixel's picture stays above the last row, where an image would scroll.
    return ["xterm", "-ti", "vt340", "-geometry", "80x26+0+0", "-b", "0", "-fa",
            "%s:pixelsize=%d" % (terminals.FONT, terminals.PIXELS), "-xrm", "XTerm*allowBoldFonts: false",
            "-T", "korvex-matrix", "-e"] + command


# name, Debian package, starter, painter, environment, how near each channel must be
# (sixel's whole percentages put 85 at 84 and 170 at 171), whether the 9-wide font is tried,
# the widest image the terminal draws (xterm's sixel graphics are at most 1000 pixels wide,
# as its XTSMGRAPHICS answer says: the picture stays at scale 1 there).
PIXEL_TERMINALS = [
    ("kitty", "kitty", terminals.kitty, "kitty", {"LIBGL_ALWAYS_SOFTWARE": "1"}, 0, True, 0),
    ("xterm -ti vt340", "xterm", xterm_vt340, "sixel", {}, 2, False, 1000),
]


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout


def png_pictures(korvex, show, work, font_width):
    """The --png pictures of the show's documents, in order."""
    out = os.path.join(work, "png-%d" % font_width)
    run([korvex, "--png=" + out, "--font-width=%d" % font_width, "--seed=7", os.path.join(show, "*")])
    return [np.array(png.read_png(os.path.join(out, name)), dtype=np.int16) for name in sorted(os.listdir(out))]


def placement(window, painter, font_width, widest=0):
    """The painter's scale and the picture's top-left on the screenshot."""
    x, y, width, height = window
    columns, rows = width // CELL_WIDTH, height // CELL_HEIGHT
    if painter == "sixel":
        rows -= 1
    area_width, area_height = columns * CELL_WIDTH, rows * CELL_HEIGHT
    scale = min(area_width // (80 * font_width), area_height // 400)
    if widest:
        scale = min(scale, widest // (80 * font_width))
    return scale, x + (area_width - 80 * font_width * scale) // 2, y + (area_height - 400 * scale) // 2


def differing(image, picture, scale, left, top, tolerance):
    """The pixels of the screenshot that differ from the picture scaled, at
    the fewest of the places up to two pixels right and down (a window's
    border: xterm's content starts one pixel in)."""
    scaled = np.repeat(np.repeat(picture, scale, axis=0), scale, axis=1)
    height, width = scaled.shape[:2]
    fewest = height * width
    for dy in range(3):
        for dx in range(3):
            shot = image[top + dy:top + dy + height, left + dx:left + dx + width].astype(np.int16)
            if shot.shape == scaled.shape:
                fewest = min(fewest, int((np.abs(shot - scaled).max(axis=2) > tolerance).sum()))
    return fewest


def shown(session, picture, scale, left, top, tolerance):
    """The fewest differing pixels over screenshots in both blink phases."""
    fewest, image = None, None
    for _ in range(6):
        shot = session.screenshot()
        wrong = differing(shot, picture, scale, left, top, tolerance)
        if fewest is None or wrong < fewest:
            fewest, image = wrong, shot
        if wrong == 0:
            break
        time.sleep(0.11)
    return fewest, image


def walk(entry, korvex, show, pictures, shots, pixels, font_width, larger):
    name, _, starter, painter, env, tolerance, _, widest = entry
    import matrix  # noqa: E402 (the sessions of the matrix)
    work = tempfile.mkdtemp(prefix="korvex-pixels-")
    # The shell's screen stays after Esc, so that what the show left there is seen.
    command = ["sh", "-c", '"$@"; sleep 30', "sh", korvex, "--pixels=" + pixels, "--font-width=%d" % font_width,
               "--seed=7", os.path.join(show, "*")]
    steps = []
    session = matrix.Session(name, starter, env, command, work, shots, {})
    try:
        if larger or font_width == 9:
            # Twice the scale needs 1280 x 800 and sixel's free row (the display is 1280 wide);
            # the 9-wide font 720 x 400.
            x, y, width, height = session.geometry()
            rows = 51 if painter == "sixel" else 50
            session.resize(1280 if larger else 90 * CELL_WIDTH, rows * CELL_HEIGHT if larger else height)
            time.sleep(1)
        for index, picture in enumerate(pictures):
            if index > 0:
                session.key("F6")
            time.sleep(4)
            label = "%s-w%d%s-%02d" % (pixels, font_width, "-larger" if larger else "", index + 1)
            scale, left, top = placement(session.geometry(), painter, font_width, widest)
            wrong, image = shown(session, picture, scale, left, top, tolerance) if scale > 0 else (-1, None)
            sc.write_png(os.path.join(shots, label + ".png"), image if image is not None else session.screenshot())
            steps.append({"step": label, "scale": scale, "wrong": wrong})
        session.key("Escape")
        time.sleep(1)
        # Leaving takes the images away: the window holds the shell's screen, not the picture.
        image = session.screenshot()
        left_behind = differing(image, pictures[-1], scale, left, top, tolerance) if scale > 0 else -1
        steps.append({"step": "%s-w%d%s-after-esc" % (pixels, font_width, "-larger" if larger else ""),
                      "scale": scale, "wrong": 0 if left_behind > 0.5 * 640 * 400 else left_behind})
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)
    return steps


def pixel_check(entry, korvex, show, shots_root):
    name, package, starter, painter, env, tolerance, nine, _ = entry
    result = {"name": name, "package": package, "painter": painter, "steps": [], "error": None}
    if shutil.which(starter([], tempfile.gettempdir())[0]) is None:
        result["error"] = "not installed"
        return result
    shots = os.path.join(shots_root, "pixels", name.replace(" ", "-"))
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="korvex-pixels-png-")
    try:
        pictures = png_pictures(korvex, show, work, 8)
        runs = [(painter, 8, False), ("auto", 8, False), (painter, 8, True)]
        if nine:
            runs.append((painter, 9, False))
        for pixels, font_width, larger in runs:
            wanted = pictures if font_width == 8 else png_pictures(korvex, show, work, 9)
            result["steps"] += walk(entry, korvex, show, wanted, shots, pixels, font_width, larger)
    except Exception as error:  # the terminal's failure is a result of the matrix
        result["error"] = str(error)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    result["passed"] = not result["error"] and all(step["wrong"] == 0 for step in result["steps"])
    return result


def summary(result):
    if result.get("error"):
        return "ERROR " + result["error"]
    failed = [step["step"] for step in result["steps"] if step["wrong"] != 0]
    return "%d screens, scales %s, failed: %s" % (
        len(result["steps"]), sorted({step["scale"] for step in result["steps"]}), failed or "none")


def auto_choice(name, starter, env, korvex, show):
    """What --pixels=auto (the default) draws in the terminal: kitty, sixel or text,
    from the bytes it was sent (pty_log.py between the terminal and the show)."""
    import matrix  # noqa: E402 (the sessions of the matrix)
    work = tempfile.mkdtemp(prefix="korvex-pixels-auto-")
    log = os.path.join(work, "sent.bin")
    logger = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pty_log.py")
    command = ["sh", "-c", '"$@"; sleep 30', "sh", "/usr/bin/python3", logger, log, korvex, "--seed=7",
               os.path.join(show, "*")]
    session = matrix.Session(name, starter, env, command, work, work, {})
    try:
        time.sleep(4)
        session.key("Escape")
        time.sleep(1.5)
    finally:
        session.close()
    with open(log, "rb") as sent:
        data = sent.read()
    shutil.rmtree(work, ignore_errors=True)
    if b"\x1b_Ga=T" in data:
        return "kitty"
    if b"\x1bP0;1;0q" in data:
        return "sixel"
    return "text" if data else "nothing sent"


def auto_choices(korvex, show):
    """--pixels=auto in every terminal of the matrix and in xterm as a VT340."""
    choices = []
    for name, package, starter, _, env, _ in terminals.TERMINALS + [
            ("xterm -ti vt340", "xterm", xterm_vt340, None, {}, None)]:
        if shutil.which(starter([], tempfile.gettempdir())[0]) is None:
            continue
        try:
            choices.append({"name": name, "chose": auto_choice(name, starter, env, korvex, show)})
        except Exception as error:  # the terminal's failure is a result of the matrix
            choices.append({"name": name, "chose": "error: " + str(error)})
    return choices
