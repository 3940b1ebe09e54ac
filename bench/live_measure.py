#!/usr/bin/env python3
"""The live loop of the real program: `korvex --deck=DECK --watch` on a pseudo-terminal
(TERM=xterm-256color, 80 x 25) with a copy of the sample deck. Measures, for SAVES saves of
the deck's text and SAVES saves of its first art file (each written to a new file and renamed
over the old one, as editors save), the time from the rename to the first byte of the repaint
read on the terminal; and the idle cost of watching: the program's wake-ups (voluntary
context switches) over IDLE seconds with nothing changing, with --watch and without.

Usage: live_measure.py [KORVEX [SAVES [IDLE]]]   (defaults: build/release/korvex 50 10)
"""
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

KORVEX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/korvex")
SAVES = int(sys.argv[2]) if len(sys.argv) > 2 else 50
IDLE = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
SAMPLE_DECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "deck")


def start(arguments):
    """The program on a new pseudo-terminal of 80 x 25; gives its pid and the master."""
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("COLORTERM", None)
        os.execv(KORVEX, [KORVEX] + arguments)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, master


def read_until_quiet(master, quiet_s):
    """Reads what the program writes until it has written nothing for quiet_s."""
    data = b""
    while True:
        ready, _, _ = select.select([master], [], [], quiet_s)
        if not ready:
            return data
        try:
            data += os.read(master, 65536)
        except OSError:
            return data


def save(path, content):
    """An editor's save: a new file, renamed over the old one. Gives the instant just before
    the rename (so that a wait of this process after it cannot shorten a figure)."""
    with open(path + ".new", "wb") as new:
        new.write(content)
    renaming = time.monotonic()
    os.rename(path + ".new", path)
    return renaming


def latencies(master, path, versions):
    """The time from each save's rename to the first byte written after it, in ms."""
    times = []
    for k in range(SAVES):
        renamed = save(path, versions[k % 2])
        ready, _, _ = select.select([master], [], [], 5.0)
        if not ready:
            raise SystemExit(f"no repaint within 5 s of save {k + 1} of {path}")
        times.append((time.monotonic() - renamed) * 1000)
        read_until_quiet(master, 0.15)
    return times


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

        pid, master = start(arguments + ["--watch"])
        read_until_quiet(master, 1.5)  # the first transition and the window
        text = open(deck, "rb").read()
        text_versions = [text.replace(b"A presentation", b"A PRESENTATION"), text]
        picture = open(art, "rb").read()
        art_versions = [picture.replace(b"\xb1", b"\xdb"), picture]
        report("deck text saved", latencies(master, deck, text_versions))
        report("art saved", latencies(master, art, art_versions))
        os.kill(pid, 15)
        read_until_quiet(master, 0.3)
        os.waitpid(pid, 0)

        print(f"idle, --watch: {idle_wake_ups(arguments + ['--watch']):.2f} wake-ups a second")
        print(f"idle, without: {idle_wake_ups(arguments):.2f} wake-ups a second")
    finally:
        shutil.rmtree(work)


main()
