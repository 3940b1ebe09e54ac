#!/usr/bin/env python3
"""The live loop of the real program: `korvex --deck=DECK --watch --record=CAST` on a
pseudo-terminal (TERM=xterm-256color, 80 x 25) with a copy of the sample deck. Measures, for
SAVES saves of the deck's text and SAVES saves of its first art file, in each of three ways
editors save (a new file renamed over the old one; written in place in one write; written in
place in two writes 20 ms apart before the close), the time from the save's end (the rename,
the close) to the first byte of the repaint read on the terminal. Checks that no frame shown
after a save in place is of a half file: every screen the recording holds from then on
(replayed through libvterm, as text) is one the renamed saves showed. Then the idle cost of
watching: the program's wake-ups (voluntary context switches) over IDLE seconds with nothing
changing, with --watch and without.

Usage: live_measure.py [KORVEX [SAVES [IDLE]]]   (defaults: build/release/korvex 50 10)
"""
import ctypes
import json
import os
import select
import shutil
import statistics
import sys
import tempfile
import time

from show_pty import read_until_quiet, start_on_pty

KORVEX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/korvex")
SAVES = int(sys.argv[2]) if len(sys.argv) > 2 else 50
IDLE = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
SAMPLE_DECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "deck")


def start(arguments):
    """The program on a new pseudo-terminal of 80 x 25; gives its pid and the master."""
    return start_on_pty(KORVEX, arguments)


def save_by_rename(path, content):
    """An editor's save: a new file, renamed over the old one. Gives the instant just before
    the rename (so that a wait of this process after it cannot shorten a figure)."""
    with open(path + ".new", "wb") as new:
        new.write(content)
    renaming = time.monotonic()
    os.rename(path + ".new", path)
    return renaming


def save_in_place(path, content):
    """A save written into the file itself in one write; the instant just before the close."""
    fd = os.open(path, os.O_WRONLY | os.O_TRUNC)
    os.write(fd, content)
    closing = time.monotonic()
    os.close(fd)
    return closing


def save_in_two_parts(path, content):
    """A save written into the file itself in two writes 20 ms apart, then closed: a half
    file stands there meanwhile. The instant just before the close."""
    fd = os.open(path, os.O_WRONLY | os.O_TRUNC)
    os.write(fd, content[:len(content) // 2])
    time.sleep(0.02)
    os.write(fd, content[len(content) // 2:])
    closing = time.monotonic()
    os.close(fd)
    return closing


SAVE_WAYS = [("renamed", save_by_rename), ("in place", save_in_place), ("in two parts", save_in_two_parts)]


def latencies(master, path, versions, save):
    """The time from the end of each save to the first byte written after it, in ms."""
    times = []
    for k in range(SAVES):
        renamed = save(path, versions[k % 2])
        ready, _, _ = select.select([master], [], [], 5.0)
        if not ready:
            raise SystemExit(f"no repaint within 5 s of save {k + 1} of {path}")
        times.append((time.monotonic() - renamed) * 1000)
        read_until_quiet(master, 0.15)
    return times


class Screen:
    """An 80 x 25 libvterm screen the recording is replayed on; its text row by row."""

    class Rect(ctypes.Structure):
        _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                    ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]

    def __init__(self):
        self.vterm = ctypes.CDLL("libvterm.so.0")
        self.vterm.vterm_new.restype = ctypes.c_void_p
        self.vterm.vterm_obtain_screen.restype = ctypes.c_void_p
        self.vterm.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
        self.vterm.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.vterm.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        self.vterm.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.vterm.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, Screen.Rect]
        self.vterm.vterm_free.argtypes = [ctypes.c_void_p]
        self.vt = self.vterm.vterm_new(25, 80)
        self.vterm.vterm_set_utf8(self.vt, 1)
        self.screen = self.vterm.vterm_obtain_screen(self.vt)
        self.vterm.vterm_screen_reset(self.screen, 1)

    def write(self, data):
        self.vterm.vterm_input_write(self.vt, data, len(data))

    def text(self):
        buffer = ctypes.create_string_buffer(80 * 25 * 8)
        rows = []
        for row in range(25):
            length = self.vterm.vterm_screen_get_text(self.screen, buffer, len(buffer), Screen.Rect(row, row + 1, 0, 80))
            rows.append(buffer.raw[:length])
        return b"\n".join(rows)


def recorded_screens(cast):
    """The screen after each frame of an asciicast recording, as text."""
    screen = Screen()
    screens = []
    with open(cast, encoding="utf-8") as lines:
        next(lines)
        for line in lines:
            screen.write(json.loads(line)[2].encode("utf-8"))
            screens.append(screen.text())
    return screens


def recorded_frames(cast):
    with open(cast, encoding="utf-8") as lines:
        return sum(1 for _ in lines) - 1


def wake_ups(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def idle_wake_ups(arguments):
    """Wake-ups a second of the program left alone on the title document."""
    pid, master = start(arguments)
    read_until_quiet(master, 1.5)
    before = wake_ups(pid)
    time.sleep(IDLE)
    after = wake_ups(pid)
    os.kill(pid, 15)
    read_until_quiet(master, 0.3)
    os.waitpid(pid, 0)
    return (after - before) / IDLE


def report(name, times):
    times = sorted(times)
    print(f"{name}: {len(times)} saves, median {statistics.median(times):.1f} ms, "
          f"best {times[0]:.1f} ms, worst {times[-1]:.1f} ms")


def main():
    work = tempfile.mkdtemp(prefix="korvex-live-")
    try:
        deck_dir = os.path.join(work, "deck")
        shutil.copytree(SAMPLE_DECK, deck_dir, ignore=shutil.ignore_patterns("show"))
        deck = os.path.join(deck_dir, "deck.txt")
        art = os.path.join(deck_dir, "art", "title.ans")
        arguments = ["--seed=22", "--colors=truecolor", "--deck=" + deck]
        cast = os.path.join(work, "live.cast")

        pid, master = start(arguments + ["--watch", "--record=" + cast])
        read_until_quiet(master, 1.5)  # the first transition and the window
        text = open(deck, "rb").read()
        text_versions = [text.replace(b"A presentation", b"A PRESENTATION"), text]
        picture = open(art, "rb").read()
        art_versions = [picture.replace(b"\xb1", b"\xdb"), picture]
        whole_saves_end = 0
        for way, save in SAVE_WAYS:
            report(f"deck text saved {way}", latencies(master, deck, text_versions, save))
            report(f"art saved {way}", latencies(master, art, art_versions, save))
            if save == save_by_rename:
                whole_saves_end = recorded_frames(cast)
        os.kill(pid, 15)
        read_until_quiet(master, 0.3)
        os.waitpid(pid, 0)

        # Renamed saves are whole files: what they showed is what any whole file shows.
        screens = recorded_screens(cast)
        whole = set(screens[:whole_saves_end])
        half = [n for n in range(whole_saves_end, len(screens)) if screens[n] not in whole]
        print(f"frames after the saves in place: {len(screens) - whole_saves_end}, "
              f"of a half file: {len(half)}")
        if half:
            raise SystemExit(f"frame {half[0] + 1} of the recording shows a half file:\n"
                             + screens[half[0]].decode("utf-8", "replace"))

        print(f"idle, --watch: {idle_wake_ups(arguments + ['--watch']):.2f} wake-ups a second")
        print(f"idle, without: {idle_wake_ups(arguments):.2f} wake-ups a second")
    finally:
        shutil.rmtree(work)


main()
