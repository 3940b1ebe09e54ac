#!/usr/bin/python3
# Run inside a terminal by the matrix, as a user's shell would: asks the
# terminal for its palette and its other answers, sets palette entries.
# Usage: probe.py record FILE    the raw answers to KORVEX's start-up questions
#        probe.py palette FILE   the 16 palette entries as JSON {"n": colour}
#        probe.py set N COLOUR   sets entry N (as a user's own setting)
#        probe.py restore FILE   sets the entries of a palette FILE back
import json
import os
import re
import select
import sys
import termios
import time
import tty

# The questions KORVEX asks at start-up (terminal_query.cpp, palette_mode.cpp).
DIRECT_COLOUR = b"\x1bP+q524742\x1b\\\x1bP+q5463\x1b\\\x1b[38:2:1:2:3m\x1bP$qm\x1b\\\x1b[0m"
PALETTE = b"".join(b"\x1b]4;%d;?\x1b\\" % entry for entry in range(16))
DA1 = b"\x1b[c"
DA1_ANSWER = re.compile(rb"\x1b\[\?[0-9;]*c")
# An entry's answer, however the terminal ends it.
ENTRY = re.compile(rb"\x1b\]4;(\d+);(rgb:[0-9a-fA-F/]+|#[0-9a-fA-F]+)")


def ask(tty_fd, question, wait=2.0):
    """The question and DA1 written; everything read until DA1's answer and a
    little after (some terminals answer DA1 before they finish), or `wait`."""
    os.write(tty_fd, question + DA1)
    data, deadline, quiet_until = b"", time.time() + wait, None
    while True:
        limit = min(deadline, quiet_until) if quiet_until else deadline
        left = limit - time.time()
        if left <= 0:
            return data
        ready, _, _ = select.select([tty_fd], [], [], left)
        if not ready:
            return data
        chunk = os.read(tty_fd, 4096)
        if not chunk:
            return data
        data += chunk
        if quiet_until is None and DA1_ANSWER.search(data):
            quiet_until = time.time() + 0.2


def entries(data):
    return {int(n): colour.decode().lower() for n, colour in ENTRY.findall(data) if int(n) < 16}


def main():
    tty_fd = os.open("/dev/tty", os.O_RDWR)
    saved = termios.tcgetattr(tty_fd)
    tty.setraw(tty_fd)
    try:
        command = sys.argv[1]
        if command == "record":
            with open(sys.argv[2], "wb") as out:
                out.write(ask(tty_fd, DIRECT_COLOUR + PALETTE))
        elif command == "palette":
            found = entries(ask(tty_fd, PALETTE))
            with open(sys.argv[2] + ".part", "w") as out:
                json.dump({str(n): colour for n, colour in sorted(found.items())}, out)
            os.rename(sys.argv[2] + ".part", sys.argv[2])
        elif command == "set":
            os.write(tty_fd, b"\x1b]4;%d;%s\x1b\\" % (int(sys.argv[2]), sys.argv[3].encode()))
        elif command == "restore":
            with open(sys.argv[2]) as data:
                for n, colour in json.load(data).items():
                    os.write(tty_fd, b"\x1b]4;%d;%s\x1b\\" % (int(n), colour.encode()))
    finally:
        termios.tcsetattr(tty_fd, termios.TCSANOW, saved)


if __name__ == "__main__":
    main()
