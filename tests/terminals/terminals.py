# The terminals of the matrix: how each is started on an X display at 80 x 25
# with the CP437 font, running a command, and what it needs around it
# (environment, configuration files in its own home directory).
import os

# A Debian font (fonts-pc) that draws all 256 glyphs of code page 437 on the
# VGA's own 8 x 16 pixel grid: at 16 pixels every glyph fills its cell exactly.
FONT = "Px IBM VGA8"
PIXELS = 16
POINTS = 12  # 16 pixels at 96 dots an inch


def xterm(command, home, term="xterm"):
    return ["xterm", "-tn", term, "-geometry", "80x25+0+0", "-b", "0", "-fa", "%s:pixelsize=%d" % (FONT, PIXELS),
            "-xrm", "XTerm*allowBoldFonts: false", "-T", "korvex-matrix", "-e"] + command


def urxvt(command, home):
    return ["urxvt", "-geometry", "80x25+0+0", "-b", "0", "+sb", "-fn", "xft:%s:pixelsize=%d" % (FONT, PIXELS),
            "-letsp", "0", "-lsp", "0", "-T", "korvex-matrix", "-e"] + command


def st(command, home):
    return ["st", "-g", "80x25+0+0", "-f", "%s:pixelsize=%d" % (FONT, PIXELS), "-t", "korvex-matrix",
            "-e"] + command


def kitty(command, home):
    return ["kitty", "--config", "NONE", "-o", "font_family=" + FONT, "-o", "font_size=%d" % POINTS,
            "-o", "window_padding_width=0", "-o", "remember_window_size=no",
            "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
            "-o", "linux_display_server=x11", "-o", "placement_strategy=top-left",
            "-T", "korvex-matrix"] + command


def alacritty(command, home):
    config = os.path.join(home, "alacritty.yml")
    with open(config, "w") as out:
        out.write("window:\n  dimensions: {columns: 80, lines: 25}\n  padding: {x: 0, y: 0}\n"
                  "  position: {x: 0, y: 0}\n"
                  "font:\n  normal: {family: \"%s\"}\n  size: %d\n" % (FONT, POINTS))
    return ["alacritty", "--config-file", config, "-t", "korvex-matrix", "-e"] + command


def mlterm(command, home):
    os.makedirs(os.path.join(home, ".mlterm"), exist_ok=True)
    with open(os.path.join(home, ".mlterm", "aafont"), "w") as out:
        out.write("DEFAULT = %s\nISO10646_UCS4_1 = %s\n" % (FONT, FONT))
    return ["mlterm", "-g", "80x25+0+0", "--type=xft", "-w", str(PIXELS), "--sbmod=none",
            "-T", "korvex-matrix", "-e"] + command


def xfce4_terminal(command, home):
    directory = os.path.join(home, ".config", "xfce4", "terminal")
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "terminalrc"), "w") as out:
        out.write("[Configuration]\nFontName=%s %d\nMiscMenubarDefault=FALSE\nMiscToolbarDefault=FALSE\n"
                  "ScrollingBar=TERMINAL_SCROLLBAR_NONE\nMiscCursorBlinks=FALSE\n" % (FONT, POINTS))
    return ["xfce4-terminal", "--disable-server", "--geometry=80x25+0+0", "--hide-menubar",
            "--hide-toolbar", "--hide-scrollbar", "--font=%s %d" % (FONT, POINTS), "-T", "korvex-matrix",
            "-x"] + command


def tmux_in_xterm(command, home, inner_term="tmux-256color"):
    config = os.path.join(home, "tmux.conf")
    with open(config, "w") as out:
        # The status line would take the 25th row: off, as TERMINALS.md advises.
        out.write("set -g status off\nset -g escape-time 10\nset -g default-terminal %s\n"
                  "set -ga terminal-overrides ',xterm*:RGB'\n" % inner_term)
    # Its own server, which outlives the xterm: the matrix ends it by this socket.
    socket = "korvex-matrix-" + os.path.basename(home)
    with open(os.path.join(home, "tmux.socket"), "w") as out:
        out.write(socket)
    return xterm(["tmux", "-L", socket, "-f", config, "new-session"] + command, home)


def tmux_as_xterm_in_xterm(command, home):
    # tmux's panes as many set them up, TERM=xterm-256color: its entry has
    # REP, which tmux before 3.5 takes only after a one-byte glyph.
    return tmux_in_xterm(command, home, "xterm-256color")


def screen_in_xterm(command, home):
    config = os.path.join(home, "screenrc")
    with open(config, "w") as out:
        out.write("startup_message off\nhardstatus ignore\nterm screen-256color\n")
    # Its own session, which outlives the xterm: the matrix ends it by this name.
    session = "korvex-matrix-" + os.path.basename(home)
    with open(os.path.join(home, "screen.session"), "w") as out:
        out.write(session)
    # Under TERM=xterm (8 colours) screen brings every colour down to 16.
    return xterm(["screen", "-S", session, "-c", config] + command, home, "xterm-256color")


# The second way to a function key that a terminal takes for itself (the
# viewer reads Alt-1 ... Alt-0 as F1 ... F10), as the README tells its reader.
XFCE4_KEYS = {
    "F1": "alt+1",  # F1 opens xfce4-terminal's help dialog
    "F10": "alt+0",  # F10 opens its menu
}

# name, Debian package, starter, colour modes it is run in, extra environment,
# and the keys sent in place of the ones the terminal keeps.
TERMINALS = [
    ("xterm", "xterm", xterm, ["truecolor", "256", "16"], {}, {}),
    ("urxvt", "rxvt-unicode", urxvt, ["truecolor", "256", "16"], {}, {}),
    ("st", "stterm", st, ["truecolor", "256", "16"], {}, {}),
    ("kitty", "kitty", kitty, ["truecolor", "256", "16"], {"LIBGL_ALWAYS_SOFTWARE": "1"}, {}),
    ("alacritty", "alacritty", alacritty, ["truecolor", "256", "16"],
     {"LIBGL_ALWAYS_SOFTWARE": "1", "WINIT_X11_SCALE_FACTOR": "1"}, {}),
    ("mlterm", "mlterm", mlterm, ["truecolor", "256", "16"], {}, {}),
    ("xfce4-terminal", "xfce4-terminal", xfce4_terminal, ["truecolor", "256", "16"], {"NO_AT_BRIDGE": "1"},
     XFCE4_KEYS),
    ("tmux in xterm", "tmux", tmux_in_xterm, ["truecolor", "256", "16"], {}, {}),
    ("tmux as xterm-256color in xterm", "tmux", tmux_as_xterm_in_xterm, ["truecolor", "256", "16"], {}, {}),
    # GNU screen 4.9 passes no 24-bit colour: 256 and 16 only.
    ("screen in xterm", "screen", screen_in_xterm, ["256", "16"], {}, {}),
]

# The terminals' own limits, measured and reported as such, never failed:
# (terminal, limit). The limits:
#   approximate-24-bit: 24-bit colours drawn near, not exactly (checked within
#                       APPROXIMATE_TOLERANCE, the exact misses counted)
#   light-shades:       the shades drawn lighter than their share (▒ as ░)
#   palette-far:        the 16-colour palette far from VGA's
#   flat-shades:        the shades drawn as one flat blend of the two colours
KNOWN_LIMITS = [
    ("mlterm", "approximate-24-bit"),  # mlterm approximates 24-bit colour
    ("kitty", "light-shades"),  # kitty draws ▒ as light as ░ (its own box drawing)
    ("kitty", "palette-far"),  # kitty's own 16-colour scheme
    ("alacritty", "palette-far"),  # alacritty's own 16-colour scheme
    ("alacritty", "flat-shades"),  # alacritty blends the shades flat
    ("xfce4-terminal", "flat-shades"),  # so does VTE
]

# How near an approximated 24-bit colour must be, per channel.
APPROXIMATE_TOLERANCE = 16


def has_limit(name, limit):
    return (name, limit) in KNOWN_LIMITS
