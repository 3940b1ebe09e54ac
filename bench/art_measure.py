#!/usr/bin/python3
"""korvex --art on a pseudo-terminal (TERM=xterm-256color, 80 x 25, --colors=truecolor so that
no start-up question waits for an answer). Measures:

1. A piece of 10 000 rows (an .ANS of colour changes, 1.2 MB): from the start of the program to
   the first frame's bytes (open), and from each of KEYS presses of Down to the first byte of
   the scroll it draws (median, worst).
2. A pack of 200 pieces (a .ZIP of 4.8 MB, stored): from the start to the first frame, and the
   program's peak RSS (VmHWM) with the pack open; whether libarchive is mapped.
3. --baud=14400 on a piece of 28 800 bytes (20 s at 1 440 bytes a second): the bytes drawn
   against the clock, from a marker at byte 1 440 to one on the last row, each seen on the screen
   of a terminal emulator (pyte) fed what the program writes.
4. A plain show (the sample show, no --art): its peak RSS, and that libarchive is not mapped.

Usage: art_measure.py [KORVEX [KEYS]]   (defaults: build/release/korvex 50)
"""
import os
import random
import select
import statistics
import sys
import tempfile
import time
import zipfile

from show_pty import read_until_quiet, start_on_pty

KORVEX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/korvex")
KEYS = int(sys.argv[2]) if len(sys.argv) > 2 else 50
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
DOWN = b"\x1b[B"


def start(arguments):
    """The program on a new pseudo-terminal of 80 x 25; its pid, the master, the instant of the fork."""
    started = time.monotonic()
    pid, master = start_on_pty(KORVEX, ["--colors=truecolor"] + arguments)
    return pid, master, started


def until_output(master, marker, timeout_s):
    """Reads until `marker` has been written; the instant it was read."""
    data = b""
    deadline = time.monotonic() + timeout_s
    while marker not in data:
        ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise SystemExit(f"{marker!r} not written within {timeout_s} s")
        data = data[-len(marker):] + os.read(master, 65536)
    return time.monotonic()


def until_shown(master, stream, marker, timeout_s):
    """Reads, through a terminal emulator (pyte), until `marker` stands on its screen: the
    renderer sends only the cells that change, so a marker may come over several frames."""
    deadline = time.monotonic() + timeout_s
    while not any(marker in line for line in stream.listener.display):
        ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise SystemExit(f"{marker!r} not shown within {timeout_s} s")
        stream.feed(os.read(master, 65536).decode("utf-8", "replace"))
    return time.monotonic()


def first_frame(master, started):
    """From the start to the first frame's first byte: the full screen entered (the
    alternate screen), which the terminal device does when it shows its first frame."""
    return (until_output(master, b"\x1b[?1049h", 30.0) - started) * 1000


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def maps_libarchive(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "libarchive" in maps.read()


def stop(pid, master):
    os.write(master, b"\x1b")
    read_until_quiet(master, 0.3)
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)


def tall_piece(path, rows):
    random.seed(1)
    with open(path, "wb") as out:
        out.write(b"TOPROW")
        for row in range(rows):
            line = b"".join(b"\x1b[%d;%dm\xdb\xb2" % (30 + random.randrange(8), 40 + random.randrange(8))
                            for _ in range(8))
            out.write(line + b"\x1b[0m row %05d\r\n" % row)


def main():
    work = tempfile.mkdtemp(prefix="korvex-art-bench-")
    # 1. The tall piece.
    tall = os.path.join(work, "tall.ans")
    tall_piece(tall, 10000)
    pid, master, started = start(["--art", tall])
    opened = first_frame(master, started)
    read_until_quiet(master, 0.5)
    times = []
    for _ in range(KEYS):
        sent = time.monotonic()
        os.write(master, DOWN)
        ready, _, _ = select.select([master], [], [], 5.0)
        if not ready:
            raise SystemExit("no scroll within 5 s of Down")
        times.append((time.monotonic() - sent) * 1000)
        read_until_quiet(master, 0.05)
    stop(pid, master)
    print(f"10 000-row piece ({os.path.getsize(tall) // 1024} KiB): open to first frame {opened:.1f} ms; "
          f"Down to the scroll's first byte: median {statistics.median(times):.3f} ms, "
          f"worst {max(times):.3f} ms over {KEYS}")

    # 2. The pack of 200 pieces.
    pack = os.path.join(work, "pack.zip")
    with zipfile.ZipFile(pack, "w", zipfile.ZIP_STORED) as z:
        z.writestr("FILE_ID.DIZ", b"PACKDIZ of 200 pieces\r\n")
        for k in range(200):
            piece = os.path.join(work, "piece.ans")
            tall_piece(piece, 250)
            with open(piece, "rb") as f:
                z.writestr("piece%03d.ans" % k, f.read())
    pid, master, started = start(["--art", pack])
    opened = first_frame(master, started)
    read_until_quiet(master, 0.5)
    rss, mapped = peak_rss_kb(pid), maps_libarchive(pid)
    stop(pid, master)
    print(f"pack of 200 pieces ({os.path.getsize(pack) / 1e6:.1f} MB): open to first frame {opened:.1f} ms; "
          f"peak RSS {rss} kB; libarchive mapped: {mapped}")

    # 3. --baud=14400: a marker at byte 1 440, another at the end (byte 28 800).
    arriving = os.path.join(work, "arriving.asc")
    body = bytearray(b"." * 28800)
    for row in range(1, 28800 // 80):
        body[row * 80 - 2:row * 80] = b"\r\n"
    body[1440 - 5:1440] = b"QMARK"
    body[28720:28725] = b"ZMARK"  # the last row's start: the row indicator covers its end
    with open(arriving, "wb") as f:
        f.write(bytes(body))
    import pyte  # python3-pyte
    stream = pyte.Stream(pyte.Screen(80, 25))
    pid, master, _ = start(["--art", "--baud=14400", arriving])
    first = until_shown(master, stream, "QMARK", 30.0)
    last = until_shown(master, stream, "ZMARK", 60.0)
    stop(pid, master)
    rate = (28725 - 1440) / (last - first)
    print(f"--baud=14400: {rate:.1f} bytes a second drawn ({(rate / 1440 - 1) * 100:+.2f} % against 1 440)")

    # 4. A plain show.
    pid, master, started = start([os.path.join(SAMPLES, "*")])
    read_until_quiet(master, 2.0)
    rss, mapped = peak_rss_kb(pid), maps_libarchive(pid)
    stop(pid, master)
    print(f"plain show (the samples): peak RSS {rss} kB; libarchive mapped: {mapped}")


if __name__ == "__main__":
    main()
