#!/usr/bin/env python3
"""Giving a talk with the real program: `korvex --share` on a pseudo-terminal (TERM=xterm-
256color, 80 x 25) with the sample show, `korvex --presenter` and two `korvex --follow` on
pseudo-terminals of their own, in a runtime directory of this run's. Measures, over KEYS keys
(Down and Up in turn on the third document, whose long text scrolls a line each, no
transition; F10 first, so that nothing blinks):
- a key written to the presenter's terminal to the show's first byte on its terminal;
- the show's first byte of that frame to the first mirror's first byte;
both median and worst; the wake-ups a second (voluntary context switches, /proc) of the show,
the presenter and a mirror over IDLE seconds with nothing moving; and the show's peak RSS
(VmHWM) with a presenter and two mirrors joined after the keys, against the show alone taking
the same keys on its own terminal.

Usage: talk_measure.py [KORVEX [KEYS [IDLE]]]   (defaults: build/release/korvex 100 10)
"""
import os
import select
import statistics
import sys
import tempfile
import time

from show_pty import start_on_pty

KORVEX = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/korvex")
KEYS = int(sys.argv[2]) if len(sys.argv) > 2 else 100
IDLE = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
DOWN, UP, F6, F10 = b"\x1b[B", b"\x1b[A", b"\x1b[17~", b"\x1b[21~"


def start(arguments, runtime):
    """The program on a new pseudo-terminal of 80 x 25; gives its pid and the master."""
    return start_on_pty(KORVEX, ["--colors=256"] + arguments, {"XDG_RUNTIME_DIR": runtime})


def drain(masters, quiet_s, longest_s=5.0):
    """Reads what the programs write until none has written anything for quiet_s (or for
    longest_s in all)."""
    until = time.monotonic() + longest_s
    while time.monotonic() < until:
        ready, _, _ = select.select(masters, [], [], quiet_s)
        if not ready:
            return
        for master in ready:
            try:
                os.read(master, 65536)
            except OSError:
                return


def status_field(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def stop(pid, master):
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    drain([master], 0.2)
    os.waitpid(pid, 0)


def to_third_document(show, others):
    """The night sky, its long text, and F10: bright backgrounds, so nothing blinks."""
    for key in (F6, F6, F10):
        os.write(show, key)
        drain([show] + others, 1.5)


def keys_on_show_alone(runtime):
    """The show's peak RSS taking the keys on its own terminal, not shared."""
    pid, master = start(["--seed=7", SAMPLES], runtime)
    drain([master], 1.5)
    to_third_document(master, [])
    for k in range(KEYS):
        os.write(master, DOWN if k % 2 == 0 else UP)
        drain([master], 0.02)
    rss = status_field(pid, "VmHWM")
    stop(pid, master)
    return rss


def report(name, times):
    times = sorted(times)
    print(f"{name}: {len(times)} keys, median {statistics.median(times):.2f} ms, "
          f"best {times[0]:.2f} ms, worst {times[-1]:.2f} ms")


def main():
    runtime = tempfile.mkdtemp(prefix="korvex-talk-")
    os.chmod(runtime, 0o700)
    alone_rss = keys_on_show_alone(runtime)

    show_pid, show = start(["--share=bench", "--seed=7", SAMPLES], runtime)
    drain([show], 1.5)
    presenter_pid, presenter = start(["--presenter=bench"], runtime)
    mirror_pid, mirror = start(["--follow=bench"], runtime)
    second_pid, second = start(["--follow=bench"], runtime)
    masters = [show, presenter, mirror, second]
    drain(masters, 1.5)
    to_third_document(show, [presenter, mirror, second])

    key_to_show, key_to_mirror, show_to_mirror = [], [], []
    for k in range(KEYS):
        pressed = time.monotonic()
        os.write(presenter, DOWN if k % 2 == 0 else UP)
        show_at = mirror_at = None
        deadline = pressed + 5
        while (show_at is None or mirror_at is None) and time.monotonic() < deadline:
            ready, _, _ = select.select([show, mirror], [], [], 5)
            now = time.monotonic()
            for master in ready:
                os.read(master, 65536)
                if master == show and show_at is None:
                    show_at = now
                if master == mirror and mirror_at is None:
                    mirror_at = now
        if show_at is None or mirror_at is None:
            raise SystemExit(f"key {k + 1}: no frame on the show or the mirror within 5 s")
        key_to_show.append((show_at - pressed) * 1000)
        key_to_mirror.append((mirror_at - pressed) * 1000)
        show_to_mirror.append((mirror_at - show_at) * 1000)
        drain(masters, 0.03)
    report("presenter key to the show's first byte", key_to_show)
    report("presenter key to the mirror's first byte", key_to_mirror)
    report("show's first byte to the mirror's first byte (0: read in the same wake-up)", show_to_mirror)

    drain(masters, 1.0)
    pids = {"show": show_pid, "presenter": presenter_pid, "mirror": mirror_pid}
    before = {name: status_field(pid, "voluntary_ctxt_switches") for name, pid in pids.items()}
    time.sleep(IDLE)
    for name, pid in pids.items():
        rate = (status_field(pid, "voluntary_ctxt_switches") - before[name]) / IDLE
        print(f"idle {name}: {rate:.2f} wake-ups a second")
    drain(masters, 0.1)

    shared_rss = status_field(show_pid, "VmHWM")
    print(f"show's peak RSS: {alone_rss} KiB alone, {shared_rss} KiB with a presenter and two mirrors "
          f"({100.0 * (shared_rss - alone_rss) / alone_rss:+.1f} %)")
    for pid, master in [(second_pid, second), (mirror_pid, mirror), (presenter_pid, presenter), (show_pid, show)]:
        stop(pid, master)
    left = os.listdir(runtime)
    os.rmdir(runtime) if not left else print(f"left in the runtime directory: {left}")


main()
