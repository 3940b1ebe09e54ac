#!/usr/bin/python3
# pty_log.py LOG COMMAND...: runs COMMAND on a pseudo-terminal of its own
# between the terminal and it, passing every byte both ways (and the
# window's size, pixels too), and keeps what COMMAND wrote in LOG: what a
# terminal was sent, for the matrix to read.
import fcntl
import os
import pty
import select
import signal
import sys
import termios
import tty


def main():
    log = open(sys.argv[1], "wb")
    outer = sys.stdin.fileno()
    size = fcntl.ioctl(outer, termios.TIOCGWINSZ, b"\0" * 8)
    pid, inner = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.execvp(sys.argv[2], sys.argv[2:])
    signal.signal(signal.SIGWINCH,
                  lambda *_: fcntl.ioctl(inner, termios.TIOCSWINSZ, fcntl.ioctl(outer, termios.TIOCGWINSZ, b"\0" * 8)))
    modes = termios.tcgetattr(outer)
    tty.setraw(outer)
    try:
        while True:
            try:
                ready, _, _ = select.select([outer, inner], [], [])
            except InterruptedError:
                continue
            if inner in ready:
                try:
                    data = os.read(inner, 65536)
                except OSError:
                    break
                if not data:
                    break
                log.write(data)
                os.write(sys.stdout.fileno(), data)
            if outer in ready:
                os.write(inner, os.read(outer, 4096))
    finally:
        termios.tcsetattr(outer, termios.TCSADRAIN, modes)
        log.close()
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
