"""The program on a pseudo-terminal, as the measuring scripts run it: a new
pty of 80 x 25 with TERM=xterm-256color and no COLORTERM, and what the
program writes there read until it has been quiet for a while."""

import fcntl
import os
import pty
import select
import struct
import termios


def start_on_pty(korvex, arguments, environment=None):
    """The program with the arguments on a new pseudo-terminal of 80 x 25 (the
    environment's entries added to its own); gives its pid and the master."""
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("COLORTERM", None)
        os.environ.update(environment or {})
        os.execv(korvex, [korvex] + arguments)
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
