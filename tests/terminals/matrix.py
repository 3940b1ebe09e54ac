#!/usr/bin/python3
# The real-terminal matrix: KORVEX run in each terminal on its own Xvfb
# display at 80 x 25, keys sent with xdotool, screenshots checked cell by cell
# against the screens the scripted device shows for the same keys; the
# results written as the matrix in docs/TERMINALS.md. Then, in each terminal,
# palette mode's way out: the entries read back after Esc, SIGTERM and
# SIGKILL, with one entry the user set before. Last, the pixel painters in
# the terminals that draw images (pixels.py), against --png.
# Usage: matrix.py KORVEX EXPECTED-HELPER REPOSITORY REALWORLD-DIR
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402
import report  # noqa: E402
import screen_check as sc  # noqa: E402
from terminals import APPROXIMATE_TOLERANCE, TERMINALS, has_limit  # noqa: E402

# The keys the matrix sends: xdotool's name and the BIOS code a PC gives.
KEYS = {
    "F1": 0x3B00,  # the help box
    "F6": 0x4000,  # the next document
    "F10": 0x4400,  # blinking or bright backgrounds
    "Down": 0x5000,  # a line ahead
    "Next": 0x5100,  # a page ahead
    "Alt-1": 0x3B00,  # F1's second way: the help box
    "Alt-0": 0x4400,  # F10's second way
}
# xdotool's names for the keys that are not its own.
XDOTOOL_NAMES = {"Alt-1": "alt+1", "Alt-0": "alt+0"}
# Virtual time between keys for the scripted device: every transition is over.
KEY_GAP_MS = 10_000
SEED = "7"

# The full walk (the first colour mode): every key above, the resize steps and
# all eight documents; the other modes walk the documents only.
FULL_WALK = ["start", "F1", "Down", "Alt-1", "Down", "Down", "F6", "F10", "blink", "Alt-0", "larger", "smaller",
             "back", "Next", "F6", "F6", "F6", "F6", "F6", "F6"]
SHORT_WALK = ["start", "F6", "F6", "F6", "F6", "F6", "F6", "F6"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=60, **kwargs).stdout


class Session:
    """One terminal on its own X display, running KORVEX."""

    def __init__(self, name, starter, extra_env, korvex_command, home, shots, second_keys):
        self.name, self.shots, self.home, self.second_keys = name, shots, home, second_keys
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=[write_end], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as number:
            self.display = ":" + number.readline().strip()
        env = dict(os.environ, DISPLAY=self.display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=home, **extra_env)
        for name_ in ("TMUX", "STY", "COLORTERM", "TERM_PROGRAM"):
            env.pop(name_, None)
        if "in xterm" in name:
            # A desktop's truecolor COLORTERM, inherited through the multiplexer.
            env["COLORTERM"] = "truecolor"
        self.env = env
        self.log = open(os.path.join(home, "terminal.log"), "w")
        self.terminal = subprocess.Popen(starter(korvex_command, home), env=env, stdout=self.log,
                                         stderr=subprocess.STDOUT, start_new_session=True, cwd=home)
        self.window = self.find_window()

    def xdotool(self, *words):
        return run(["xdotool"] + list(words), env=self.env)

    def find_window(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.terminal.poll() is not None:
                raise RuntimeError("the terminal exited at once (code %d)" % self.terminal.returncode)
            try:
                ids = self.xdotool("search", "--onlyvisible", "--maxdepth", "1", "--name", "").split()
            except subprocess.CalledProcessError:
                ids = []
            best = None
            for wid in ids:
                geometry = self.geometry(wid)
                # The root window is listed too: the terminal is the largest window below it.
                if geometry[2] >= 1280 or not (400 <= geometry[2] and 250 <= geometry[3]):
                    continue
                if best is None or geometry[2] > best[1][2]:
                    best = (wid, geometry)
            if best:
                time.sleep(0.5)
                return best[0]
            time.sleep(0.2)
        raise RuntimeError("no terminal window appeared")

    def geometry(self, wid=None):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", wid or self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else 0
        return (values.get("X", 0), values.get("Y", 0), values.get("WIDTH", 0), values.get("HEIGHT", 0))

    def key(self, name):
        """Sends a key, or its second way where the terminal keeps the key itself."""
        x, y, width, height = self.geometry()
        self.xdotool("mousemove", str(x + width // 2), str(y + height // 2))
        # The input focus too, not only the pointer: with no window manager,
        # alacritty (winit) sees no modifier held until its window has it.
        try:
            self.xdotool("windowfocus", self.window)
        except subprocess.CalledProcessError:
            pass
        self.xdotool("key", self.second_keys.get(name, XDOTOOL_NAMES.get(name, name)))

    def resize(self, width, height):
        self.xdotool("windowsize", self.window, str(width), str(height))

    def screenshot(self):
        return sc.screenshot(self.display)

    def close(self):
        socket = os.path.join(self.home, "tmux.socket")
        if os.path.exists(socket):
            with open(socket) as name:
                subprocess.run(["tmux", "-L", name.read(), "kill-server"], capture_output=True, timeout=10)
        session = os.path.join(self.home, "screen.session")
        if os.path.exists(session):
            with open(session) as name:
                subprocess.run(["screen", "-S", name.read(), "-X", "quit"], capture_output=True, timeout=10)
        for process in (self.terminal, self.xvfb):
            try:
                os.killpg(process.pid, 15)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
                process.wait()
        self.log.close()


def expected_screen(helper, show, keys, work):
    """The screen the scripted device shows after these BIOS keys."""
    script = ",".join("%d:%x" % (KEY_GAP_MS * (i + 1), KEYS[k]) for i, k in enumerate(keys)) or "-"
    out = os.path.join(work, "expected-%d.txt" % len(keys))
    run([helper, out, script, "--", "--seed=" + SEED, os.path.join(show, "*")])
    return sc.read_expected(out)


def settle(session, grid, screen, palette, result_probe, timeout=8):
    """Waits until the screenshot shows the expected screen (24-bit and 256) or
    stops changing (16 colours, whose palette is learned); gives the image."""
    deadline = time.time() + timeout
    previous = None
    time.sleep(0.8)
    while True:
        image = session.screenshot()
        if palette.mode == "16":
            if previous is not None and (image == previous).mean() > 0.995:
                return image
            previous = image
        elif sc.compare(image, grid, screen, palette, sc.new_result()) == 0:
            return image
        if time.time() > deadline:
            return image
        time.sleep(0.4)


def walk(session, mode, steps, helper, show, work, outcome):
    approximate = mode == "truecolor" and has_limit(session.name, "approximate-24-bit")
    palette = sc.Palette(mode, APPROXIMATE_TOLERANCE if approximate else None)
    keys = []
    screen = expected_screen(helper, show, keys, work)
    grid = outcome.get("grid")
    result = sc.new_result()
    outcome.update(steps=[], result=result, palette=palette)
    x, y, width, height = session.geometry()
    for step in steps:
        passed, detail = True, ""
        if step in KEYS:
            session.key(step)
            keys.append(step)
            screen = expected_screen(helper, show, keys, work)
        if step == "start" or step in KEYS or step == "back":
            if step == "back":
                session.resize(width, height)
            if grid is None:
                time.sleep(4)
                image = session.screenshot()
                sc.write_png(os.path.join(session.shots, "start.png"), image)
                colours = [palette.expected(i) for i in range(16)] if mode != "16" else None
                grid = sc.locate_grid(image, session.geometry(), screen, colours) if colours else None
                if grid is None:
                    raise RuntimeError("the 80 x 25 grid was not found in the window")
                outcome["grid"] = grid
            image = settle(session, grid, screen, palette, result)
            if mode == "16":
                sc.learn_palette(image, grid, screen, palette)
            probe = sc.new_result()
            failed = sc.compare(image, grid, screen, palette, probe)
            if approximate:
                # The terminal's own limit: how many cells are near but not exact.
                exact = sc.new_result()
                sc.compare(image, grid, screen, sc.Palette(mode), exact)
                probe["inexact"] = exact["colour"]
            merge(result, probe)
            passed = probe["colour"] == 0
            detail = "%d of %d cells differ" % (failed, probe["cells"]) if failed else ""
            if step in session.second_keys:
                detail = "sent as %s" % session.second_keys[step] + ("; " + detail if detail else "")
            sc.write_png(os.path.join(session.shots, "%02d-%s.png" % (len(outcome["steps"]), step)), image)
        elif step == "blink":
            counts = []
            blinking = sc.blinking_cells(screen)
            for _ in range(10):
                counts.append(sc.blink_phases(session.screenshot(), grid, screen, palette, blinking))
                time.sleep(0.09)
            passed = bool(blinking) and max(counts) >= 0.9 * len(blinking) and min(counts) <= 0.1 * len(blinking)
            detail = "%d blinking cells shown: %s" % (len(blinking), " ".join(map(str, counts)))
        elif step == "larger":
            session.resize(width + 20 * grid.width, height + 5 * grid.height)
            time.sleep(1.5)
            image = session.screenshot()
            sc.write_png(os.path.join(session.shots, "%02d-larger.png" % len(outcome["steps"])), image)
            tries = [sc.compare(image, grid.moved(10, rows), screen, palette, sc.new_result()) for rows in (2, 3)]
            passed = min(tries) == 0
            detail = "" if passed else "%d cells differ when centred" % min(tries)
        elif step == "smaller":
            session.resize(width - 10 * grid.width, height - 5 * grid.height)
            time.sleep(1.5)
            image = session.screenshot()
            sc.write_png(os.path.join(session.shots, "%02d-smaller.png" % len(outcome["steps"])), image)
            probe = sc.new_result()
            wrong = sc.compare(image, grid, screen, palette, probe)
            # The picture must be gone (the notice asks for 80 x 25 instead).
            passed = wrong > 0.5 * probe["cells"]
            detail = "" if passed else "the picture still shows in a smaller window"
        outcome["steps"].append((step, passed, detail))
    return outcome


def merge(total, part):
    for key in ("cells", "colour", "shades_flat", "inexact", "block_cells", "block_gaps", "line_cells", "line_gaps"):
        total[key] += part[key]
    total["examples"] += part["examples"][:6 - len(total["examples"])]
    total["block_examples"] += part["block_examples"][:4 - len(total["block_examples"])]
    total["blink_cells"] |= part["blink_cells"]
    for byte, shares in part["shades"].items():
        total["shades"].setdefault(byte, []).extend(shares)


def outer_term(starter):
    """The TERM of the terminal a multiplexer runs in (xterm's -tn), or None."""
    home = tempfile.mkdtemp(prefix="korvex-matrix-")
    words = starter(["true"], home)
    shutil.rmtree(home, ignore_errors=True)
    return words[words.index("-tn") + 1] if words[0] == "xterm" and "-tn" in words else None


def run_terminal(entry, korvex, helper, show, shots_root):
    name, package, starter, modes, extra_env, second_keys = entry
    outcome = {"name": name, "package": package, "modes": {}, "error": None,
               "second_keys": second_keys}
    if "in xterm" in name:
        outcome["outer_term"] = outer_term(starter)
    if shutil.which(starter([], tempfile.gettempdir())[0]) is None:
        outcome["error"] = "not installed"
        return outcome
    grid = None
    for index, mode in enumerate(modes + ["auto"]):
        work = tempfile.mkdtemp(prefix="korvex-matrix-")
        shots = os.path.join(shots_root, name.replace(" ", "-"), mode)
        os.makedirs(shots, exist_ok=True)
        # The text painter: the pixel painters are checked apart (pixels.py).
        command = [korvex, "--colors=" + mode, "--pixels=off", "--seed=" + SEED, os.path.join(show, "*")]
        mode_outcome = {"grid": grid}
        session = None
        try:
            session = Session(name, starter, extra_env, command, work, shots, second_keys)
            if mode == "auto":
                mode_outcome = auto_mode(session, modes, helper, show, work, grid)
            else:
                walk(session, mode, FULL_WALK if index == 0 else SHORT_WALK, helper, show, work, mode_outcome)
                grid = mode_outcome["grid"]
        except Exception as error:  # the terminal's failure is a result of the matrix
            mode_outcome["error"] = str(error)
            if session is not None:
                mode_outcome["error"] += " " + tail(os.path.join(work, "terminal.log"))
        finally:
            if session is not None:
                session.close()
            shutil.rmtree(work, ignore_errors=True)
        outcome["modes"][mode] = mode_outcome
        print("%s %s: %s" % (name, mode, summary(mode_outcome)), flush=True)
        if index == 0 and grid is None:
            break  # with no grid found nothing else can be checked
    outcome["palette"] = palette_check(entry, korvex, show, shots_root)
    print("%s palette: %s" % (name, palette_summary(outcome["palette"])), flush=True)
    return outcome


# The user's own entry, set before KORVEX starts.
USER_ENTRY, USER_COLOUR = 1, "rgb:12/34/56"
# The VGA colours by ANSI number, as palette mode sets them.
ANSI_OF_VGA = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def rgb8(colour):
    """An entry's colour (rgb:h/h/h, 1-4 digits a part, or #rrggbb) as 8-bit channels."""
    if colour.startswith("#") and len(colour) == 7:
        return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    parts = colour[4:].split("/")
    return tuple(int(part, 16) * 255 // (16 ** len(part) - 1) for part in parts)


def palette_check(entry, korvex, show, shots_root):
    """Palette mode in the terminal: the entries as the user had them (one set
    by the user) against those read back after Esc and after SIGTERM; after
    SIGKILL (which nothing can catch) they show whether palette mode was on."""
    name, _, starter, _, extra_env, second_keys = entry
    work = tempfile.mkdtemp(prefix="korvex-matrix-palette-")
    probe = "/usr/bin/python3 " + os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe.py")
    run_show = "%s --colors=auto --seed=%s '%s'/*" % (korvex, SEED, show)
    script = "; ".join([
        "cd '%s'" % work, "printf '%s' \"$TERM\" >term.txt", "%s set %d %s" % (probe, USER_ENTRY, USER_COLOUR), "%s record answers.bin" % probe,
        "%s palette before.json" % probe, run_show, "%s palette after-esc.json" % probe,
        "timeout --foreground -s TERM 6 " + run_show, "%s palette after-term.json" % probe,
        "timeout --foreground -s KILL 6 " + run_show, "%s palette after-kill.json" % probe,
        "%s restore before.json" % probe, "touch done", "sleep 60"])
    result = {"error": None}
    session = None
    try:
        session = Session(name, starter, extra_env, ["sh", "-c", script], work,
                          os.path.join(shots_root, name.replace(" ", "-")), second_keys)
        wait_for(os.path.join(work, "before.json"), 20)
        time.sleep(3)
        session.key("Escape")
        wait_for(os.path.join(work, "done"), 40)
        for stage in ("before", "after-esc", "after-term", "after-kill"):
            with open(os.path.join(work, stage + ".json")) as data:
                result[stage] = json.load(data)
        with open(os.path.join(work, "answers.bin"), "rb") as data:
            result["answers"] = data.read().decode("latin-1")
        with open(os.path.join(work, "term.txt")) as data:
            result["term"] = data.read()
    except Exception as error:  # the terminal's failure is a result of the matrix
        result["error"] = str(error)
    finally:
        if session is not None:
            session.close()
        shutil.rmtree(work, ignore_errors=True)
    if not result["error"]:
        before = result["before"]
        vga = [sc.VGA[ANSI_OF_VGA.index(n)] for n in range(16)]
        killed = result["after-kill"]
        result["palette_mode"] = len(killed) == 16 and all(
            tuple(rgb8(killed[str(n)])) == tuple(vga[n]) for n in range(16))
        result["user_entry_read"] = USER_COLOUR if before.get(str(USER_ENTRY)) is None else before[str(USER_ENTRY)]
        result["passed"] = result["after-esc"] == before and result["after-term"] == before
    return result


def wait_for(path, seconds):
    deadline = time.time() + seconds
    while not os.path.exists(path):
        if time.time() > deadline:
            raise RuntimeError("%s never came" % os.path.basename(path))
        time.sleep(0.2)


def palette_summary(result):
    if result.get("error"):
        return "ERROR " + result["error"]
    return "%d entries answered, palette mode %s, %s" % (
        len(result["before"]), "on" if result["palette_mode"] else "off",
        "entries put back" if result["passed"] else "ENTRIES LOST")


def auto_mode(session, modes, helper, show, work, grid):
    """--colors=auto: which of the modes the first screen matches."""
    screen = expected_screen(helper, show, [], work)
    time.sleep(4)
    image = session.screenshot()
    sc.write_png(os.path.join(session.shots, "auto.png"), image)
    tries = [("truecolor", sc.Palette("truecolor")), ("256", sc.Palette("256"))]
    if has_limit(session.name, "approximate-24-bit"):
        tries.append(("truecolor", sc.Palette("truecolor", APPROXIMATE_TOLERANCE)))
    for mode, palette in tries:
        if sc.compare(image, grid, screen, palette, sc.new_result()) == 0:
            return {"picked": mode, "passed": True}
    palette = sc.Palette("16")
    sc.learn_palette(image, grid, screen, palette)
    probe = sc.new_result()
    if sc.compare(image, grid, screen, palette, probe) == 0 and distinct(palette):
        return {"picked": "16", "passed": True}
    return {"picked": "none", "passed": False}


def distinct(palette):
    colours = [palette.expected(i) for i in range(16) if palette.expected(i) is not None]
    return len(set(colours)) == len(colours)


def tail(path):
    try:
        with open(path, errors="replace") as log:
            lines = [line.strip() for line in log if line.strip()]
        return ("(terminal said: %s)" % lines[-1][:200]) if lines else ""
    except OSError:
        return ""


def summary(mode_outcome):
    if mode_outcome.get("error"):
        return "ERROR " + mode_outcome["error"]
    if "picked" in mode_outcome:
        return "picked " + mode_outcome["picked"]
    result = mode_outcome["result"]
    failed = [step for step, passed, _ in mode_outcome["steps"] if not passed]
    return "%d cells, %d colour faults, %d block gaps, %d line gaps, failed steps: %s" % (
        result["cells"], result["colour"], result["block_gaps"], result["line_gaps"], failed or "none")


def main():
    korvex, helper, repository, realworld = (os.path.abspath(word) for word in sys.argv[1:5])
    # Terminals named with spaces or hyphens ("tmux-in-xterm").
    only = [word.replace("-", " ") for word in sys.argv[5:]]
    wanted = [entry for entry in TERMINALS if not only or entry[0].replace("-", " ") in only]
    work = tempfile.mkdtemp(prefix="korvex-matrix-show-")
    show = os.path.join(work, "show")
    os.makedirs(show)
    # The sample show and the real-world screens, copied (never committed).
    if not os.path.isdir(realworld):
        print("note: %s is not there: the matrix walks the sample show only" % realworld)
    for path in glob.glob(os.path.join(repository, "samples", "*.DE?")) + \
            glob.glob(os.path.join(realworld, "*.DE?")):
        shutil.copy(path, show)
    shots = os.path.join(repository, "build", "terminals")
    results = os.path.join(shots, "results.json")
    # Naming terminals runs those again, keeping the others' last results.
    earlier = report.load(results) if only and os.path.exists(results) else []
    for entry in wanted:
        shutil.rmtree(os.path.join(shots, entry[0].replace(" ", "-")), ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    entries = wanted
    with ThreadPoolExecutor(max_workers=3) as pool:
        outcomes = list(pool.map(lambda entry: run_terminal(entry, korvex, helper, show, shots), entries))
    # The pixel painters: run with every terminal, or when "pixels" is named.
    pixel_file = os.path.join(shots, "pixels.json")
    pixel_results = report.load(pixel_file) if os.path.exists(pixel_file) else {}
    if not only or "pixels" in only:
        shutil.rmtree(os.path.join(shots, "pixels"), ignore_errors=True)
        pixel_results = {"painters": [], "auto": pixels.auto_choices(korvex, show)}
        print("--pixels=auto: " + ", ".join("%s %s" % (c["name"], c["chose"]) for c in pixel_results["auto"]))
        for entry in pixels.PIXEL_TERMINALS:
            pixel_results["painters"].append(pixels.pixel_check(entry, korvex, show, shots))
            print("%s pixels: %s" % (entry[0], pixels.summary(pixel_results["painters"][-1])), flush=True)
        report.save(pixel_file, pixel_results)
    shutil.rmtree(work, ignore_errors=True)
    fresh = {outcome["name"]: report.plain(outcome) for outcome in outcomes}
    names = [entry[0] for entry in TERMINALS]
    merged = {outcome["name"]: outcome for outcome in earlier}
    merged.update(fresh)
    report.save(results, [merged[name] for name in names if name in merged])
    report.write(os.path.join(repository, "docs", "TERMINALS.md"), report.load(results), pixel_results)
    print("screenshots in", shots)
    # Only faults fail the matrix: a terminal's known limits are reported, never failed.
    return 0 if all(report.passes(report.plain(outcome)) for outcome in outcomes) and \
        all(result.get("passed") for result in pixel_results.get("painters", [])
            if result.get("error") != "not installed") else 1


if __name__ == "__main__":
    sys.exit(main())
