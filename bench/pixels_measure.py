#!/usr/bin/python3
# The pixel painters in real terminals on their own Xvfb displays (kitty, and
# xterm as a VT340 with sixel), the text painter beside them: for each F7 F7
# transition the bytes written and its wall time, from the first write of
# the transition to the end of the last (strace: when the terminal had taken
# the last byte into its pty), against the effect's nominal waits; the
# start to the first frame; the wake-ups a second while idle on a picture
# that does not blink.
# Usage: bench/pixels_measure.py [KORVEX [SEED [CYCLES]]]
import os
import re
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.dirname(here)
sys.path.insert(0, os.path.join(repo, "tests", "terminals"))
import matrix  # noqa: E402
import terminals  # noqa: E402

korvex = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(repo, "build/release/korvex")
seed = int(sys.argv[2]) if len(sys.argv) > 2 else 22
cycles = int(sys.argv[3]) if len(sys.argv) > 3 else 6

# Each effect's nominal waiting in ms (its waits times their length), as measure.sh has them.
WAITING_MS = [800, 800, 800, 500, 750, 500, 300, 1100, 260, 500, 500]


def effect_sequence(state, count):
    """The effects the seed chooses, in order (the program's generator and choice)."""
    previous, effects = 0, []
    while len(effects) < count:
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        effect = ((state >> 16) & 0x7FFF) * 11 // 32768
        if effect != previous:
            effects.append(effect)
            previous = effect
    return effects


def xterm_vt340(command, home):
    # 26 rows: a sixel image in the last row would scroll, so the picture stays above it.
    return ["xterm", "-ti", "vt340", "-geometry", "80x26+0+0", "-b", "0", "-fa",
            "%s:pixelsize=%d" % (terminals.FONT, terminals.PIXELS), "-xrm", "XTerm*allowBoldFonts: false",
            "-T", "korvex-matrix", "-e"] + command


TERMINALS = [
    ("kitty", terminals.kitty, {"LIBGL_ALWAYS_SOFTWARE": "1"}, ["kitty", "off"]),
    ("xterm -ti vt340", xterm_vt340, {}, ["sixel", "off"]),
]

WRITE = re.compile(r'^(\d+) +(\d+\.\d+) write\((\d+), "(.*?)"(?:\.\.\.)?, \d+\) = (-?\d+)\S* <(\d+\.\d+)>')
OPEN_TTY = re.compile(r'^(\d+) +\d+\.\d+ openat\(AT_FDCWD, "/dev/tty", .*\) = (\d+)')
EXECVE = re.compile(r'^(\d+) +(\d+\.\d+) execve\(')


def measure(name, starter, env, pixels):
    home = tempfile.mkdtemp(prefix="korvex-pixels-")
    trace = os.path.join(home, "trace")
    command = ["strace", "-f", "--seccomp-bpf", "-o", trace, "-ttt", "-T", "-s", "16", "-e",
               "trace=execve,openat,write", korvex, "--pixels=" + pixels, "--colors=truecolor",
               "--seed=%d" % seed, os.path.join(repo, "samples") + "/*"]
    session = matrix.Session(name, starter, env, command, home, home, {})
    try:
        time.sleep(4)
        keys = []
        for _ in range(cycles):
            session.key("F7")
            time.sleep(0.5)
            keys.append(time.time())
            session.key("F7")
            time.sleep(2.5)
        pid = int(subprocess.run(["pgrep", "-n", "-f", "--", "--pixels=" + pixels], capture_output=True,
                                 text=True).stdout.split()[0])
        def switches():
            with open("/proc/%d/status" % pid) as status:
                return sum(int(line.split()[1]) for line in status if "voluntary_ctxt_switches" in line
                           and not line.startswith("nonvoluntary"))
        before = switches()
        time.sleep(10)
        idle = (switches() - before) / 10
        session.key("Escape")
        time.sleep(1)
    finally:
        session.close()
    writes, tty, started = [], None, None
    with open(trace) as lines:
        for line in lines:
            if started is None and EXECVE.match(line):
                started = float(EXECVE.match(line).group(2))
            opened = OPEN_TTY.match(line)
            if opened:
                tty = int(opened.group(2))
            found = WRITE.match(line)
            if found and tty is not None and int(found.group(3)) == tty and int(found.group(5)) > 0:
                writes.append((float(found.group(2)), float(found.group(6)), int(found.group(5)), found.group(4)))
    first_frame = next((at for at, _, _, data in writes
                        if data.startswith("\\33[?2026h") or "\\33_G" in data or "\\33P0;1;0q" in data), None)
    effects = effect_sequence(seed, cycles + 1)[1:]
    rows = []
    for key, effect in zip(keys, effects):
        burst = [w for w in writes if key <= w[0] < key + 2.4]
        if not burst:
            rows.append((effect, 0, 0.0))
            continue
        wall = max(at + took for at, took, _, _ in burst) - burst[0][0]
        rows.append((effect, sum(count for _, _, count, _ in burst), wall * 1000))
    return rows, (first_frame - started) * 1000 if first_frame and started else None, idle


def main():
    print("seed %d, %d F7 F7 transitions each, %s" % (seed, cycles, korvex))
    for name, starter, env, ways in TERMINALS:
        for pixels in ways:
            rows, first_frame, idle = measure(name, starter, env, pixels)
            print("\n%s, --pixels=%s: first frame %.1f ms after exec; idle %.2f wake-ups a second" %
                  (name, pixels, first_frame or -1, idle))
            print("  effect  bytes written  wall ms  nominal ms  wall / nominal")
            for effect, written, wall in rows:
                print("  %6d  %13d  %7.1f  %10d  %14.3f" % (effect, written, wall, WAITING_MS[effect],
                                                            wall / WAITING_MS[effect]))


if __name__ == "__main__":
    main()
