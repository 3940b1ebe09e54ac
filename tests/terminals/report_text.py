# The fixed prose of docs/TERMINALS.md: what the matrix checks, each
# terminal's own limits and the settings that fix them, and the fonts.
INTRO = """\
# KORVEX in real terminals

`make test-terminals` runs KORVEX in each terminal below on its own Xvfb display, at 80 × 25
with the font *Px IBM VGA8* at 16 pixels (Debian's `fonts-pc`), on the sample show and five
real-world screens (eight documents). Keys go in with xdotool; each screenshot is checked cell
by cell against the screen that the scripted device shows after the same keys (the helper
`korvex_expected_screen`). It installs what it needs (the Makefile's `TERMINAL_PACKAGES`),
is not part of `make test`, writes this file and leaves its screenshots in `build/terminals/`.

What is checked, per cell:

- **colours**: the background where the glyph has no ink (a corner of the cell), the
  foreground where ink is expected. 24-bit: exactly the VGA colour. 256: exactly the xterm
  colour KORVEX chooses. 16: the terminal's own palette, which is learned from the screens
  (each VGA colour must always come out as one colour of the terminal's);
- **edges**: █ ▀ ▄ ▌ ▐ fill their part of the cell to its edges, every line glyph (─ ║ ╔ …)
  reaches the edges it runs to; ░ ▒ ▓ are measured (share of the cell that is ink);
- **blink**: the blinking cells show and hide in turn (ten screenshots about 0.1 s apart);
- **keys**: F1 (help box), Down, F10 (blinking ⇄ bright backgrounds), PgDn and F6 (next
  document) give the screens the scripted device gives, and so do Alt-1 and Alt-0, the second
  way to F1 and F10, sent to every terminal as its own default settings send them (xterm and
  the multiplexers inside it: xterm's 8-bit meta, Alt-1 as C2 B1 in UTF-8). Where a terminal
  keeps a function key for itself (xfce4-terminal: F1 opens its help dialog, F10 its menu)
  the matrix sends Alt-1 for F1 and Alt-0 for F10 there too, as a reader would;
- **resize**: 100 × 30 shows the screen centred and exact, 70 × 20 hides it behind the
  size notice, 80 × 25 again is exact.

The TERM column is the TERM KORVEX ran with, read inside the terminal: each terminal's own
default, and under a multiplexer the one it sets in its panes (tmux's `default-terminal`,
screen's `term`) with the TERM of the xterm it runs in. tmux runs twice: with
`tmux-256color`, which has no REP, and with `xterm-256color`, whose REP tmux 3.3a takes only
after a one-byte glyph (KORVEX asks tmux its version and sends REP so).

The first colour mode of each terminal walks all of that; the others walk the eight
documents. `auto` runs `--colors=auto` and says which mode's picture came out (or palette
mode, below); it passes when the picture is right in that mode. Inside the multiplexers it runs with
`COLORTERM=truecolor` inherited from outside, as on a desktop: inside GNU screen that must
not bring 24-bit colour (screen would show none).

A terminal's own known limits (the table below) are measured and named in the matrix as
*limit*, never failed; every other check must pass, and `make test-terminals` exits non-zero
when one does not. `make test-terminals TERMINALS='xterm tmux-in-xterm'` runs only the
terminals named (hyphens for spaces) and keeps the others' last results.
"""

# Each terminal's own limits, and what fixes them.
LIMITS = """\
## The terminals' own limits, and what fixes them

The matrix measures the bitmap VGA font only; the limits it cannot see with it (outline
fonts' seams) come from an earlier survey of the same terminals. Where a fix is given and
the matrix does not run it, it is not measured here.

| terminal | limit | fix |
|---|---|---|
| xterm, st | with an outline font (DejaVu Sans Mono, the default monospace) block rows leave a one-pixel seam: the font's ascent plus descent is less than the cell; not measured here (the matrix uses the bitmap VGA font, which has none) | a font drawn on the pixel grid at its own size: Px IBM VGA8 at 16 px (`-fa 'Px IBM VGA8:pixelsize=16'`, st `-f 'Px IBM VGA8:pixelsize=16'`), or Terminus (`fonts-terminus-otb`) |
| kitty | draws the box and block glyphs itself, not from the font; ▒ comes out as light as ░ (*shades light*) | none that keeps kitty's own box drawing; the font's glyphs are never used for U+2500–U+259F |
| mlterm | approximates 24-bit colours (*24-bit approximated*: checked within 16 a channel, the inexact cells counted) | `--colors=256` |
| alacritty, kitty | their 16-colour palettes are far from VGA (*palette far from VGA*) | use 24-bit (the default); for 16 colours set the palette: kitty `color0 … color15`, alacritty `colors.normal` / `colors.bright`, to 000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA and 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF |
| alacritty, xfce4-terminal (VTE) | draw ░ ▒ ▓ as one flat blend of the two colours, not a dot pattern (*shades blended flat*: the blend's share is checked) | — |
| kitty, alacritty | need OpenGL: under Xvfb only with Mesa's software renderer (`LIBGL_ALWAYS_SOFTWARE=1`) | — |
| tmux | its status line takes the 25th row of an 80 × 25 window, leaving 80 × 24 and the size notice | `set -g status off`, or a 26-row window; for 24-bit colour tmux needs `set -ga terminal-overrides ',xterm*:RGB'` |
| GNU screen 4.9 | passes no 24-bit colour at all | `--colors=auto` leaves it out inside screen (unless screen's terminfo entry says otherwise), even with `COLORTERM=truecolor` inherited |
| xfce4-terminal (VTE), GNOME Terminal | F1 opens the help dialog (later keys go to it), F10 the menu | Alt-1 … Alt-0 are F1 … F10 in KORVEX (the matrix uses them there); or turn those shortcuts off in the terminal's preferences |
| all that draw ▀ ▄ from the font | Px IBM VGA8, like the VGA ROM, splits ▀ and ▄ after row 7 of 16, not 8: the PC's own look, accepted by the edge check | — |
"""

FONTS = """\
## Fonts

KORVEX writes each of the 256 bytes as its code page 437 glyph in Unicode, so the font must
have all of them (☺ ♥ ▲ ░ ▒ ▓ █ ▄ ▌ ═ ╬ ≈ ⌂ …) and, for pictures made of blocks and lines,
draw them to the cell's edges. Debian has these (each has all 253 glyphs with ink, checked with
`fc-list ':charset=…'`; full cell and no seams measured by the matrix for Px IBM VGA8 in every
terminal above, for the others from their bitmaps at their own size):

| package | font | cell | all 256 | full cell, no seams |
|---|---|---|---|---|
| `fonts-pc` | Px IBM VGA8 (also VGA9, EGA8, CGA) | 8 × 16 at 16 px | yes | yes: the VGA ROM's own pixels, TrueType on the pixel grid |
| `fonts-terminus-otb`, `xfonts-terminus` | Terminus | 8 × 16 (also 12 … 32) | yes | yes (bitmap; not run by the matrix) |
| `fonts-unifont`, `xfonts-unifont` | Unifont | 8 × 16 | yes | yes at 16 px; blurred at other sizes (not run by the matrix) |
| `fonts-dejavu-core` | DejaVu Sans Mono | depends on size | yes | no: outline, seams between block rows in xterm and st |

Px IBM VGA8 gives the picture as the PC drew it. Set it at 16 pixels (12 points at 96 dpi),
or a whole multiple (32 px), never in between:

| terminal | how |
|---|---|
| xterm | `xterm -fa 'Px IBM VGA8:pixelsize=16'` or `XTerm*faceName: Px IBM VGA8` and `XTerm*faceSize: 12` |
| urxvt | `urxvt -fn 'xft:Px IBM VGA8:pixelsize=16' -letsp 0 -lsp 0` |
| st | `st -f 'Px IBM VGA8:pixelsize=16'` |
| kitty | `font_family Px IBM VGA8` and `font_size 12` in kitty.conf |
| alacritty | `font: {normal: {family: "Px IBM VGA8"}, size: 12}` in alacritty.yml |
| mlterm | `DEFAULT = Px IBM VGA8` in `~/.mlterm/aafont`, `mlterm --type=xft -w 16` |
| xfce4-terminal | Preferences → Appearance → font *Px IBM VGA8 12*, or `FontName=Px IBM VGA8 12` in terminalrc |
| tmux, screen | the font of the terminal they run in |

Terminus the same way: `xterm -fa 'Terminus:pixelsize=16'`, `st -f 'Terminus:pixelsize=16'`,
`font_family Terminus` in kitty.conf, and so on (a bitmap font: only its own sizes).
"""

# What palette mode is, and how the matrix checks its way out.
PALETTE_MODE = """\
## Palette mode

With `--colors=auto` KORVEX asks the terminal for its 16 palette entries (OSC 4 ; n ; ?)
together with its other start-up questions, and waits at most 0.1 s for the answers. A
terminal that answers has those 16 entries set to the VGA colours for the show, and every
frame uses the short 16-colour codes: exact VGA colours at the fewest bytes. Every way out
(Esc, the last document, a usage error, SIGINT, SIGTERM, SIGHUP, SIGQUIT and the other fatal
signals, Ctrl-Z) sets back exactly the entries the terminal gave, as it gave them, and resets
(OSC 104 ; n) only the entries it did not give; a terminal that ignores OSC 104 (st, mlterm)
loses nothing. Answers are read however the terminal ends them (BEL, ESC \\, C1 ST, or a bare
ESC as urxvt does), and one that never ends costs no more than the 0.1 s and never turns into
keys. A terminal that does not answer (tmux, GNU screen) keeps the mode `auto` chose.

The matrix checks it in each terminal: one entry set by the user first
(`printf '\\e]4;1;rgb:12/34/56\\e\\\\'`), the 16 entries read, KORVEX run and left with
Esc, the entries read again; then run and ended by SIGTERM, read again; then ended by
SIGKILL, which no program can catch, to see whether palette mode was on. Each read must give
the entries read before.
"""

PIXELS = """\
## Pixels: the VGA picture itself

First, what `--pixels=auto` (the default) draws in each terminal, read from the bytes the show
sent (`pty_log.py` between the terminal and the show): kitty's graphics where the terminal
answers their query, sixel where its DA1 answer has 4 and it gives its sixel size (mlterm says
4 but answers XTSMGRAPHICS for another item, so it gets text), text everywhere else; tmux and
GNU screen are not asked. urxvt prints kitty's graphics query as text: the question is asked on
the alternate screen, where the first frame clears it, and no terminal here shows a trace of it
after the show.

With `--pixels=kitty` or `--pixels=sixel` (and `--pixels=auto`, which must choose the same
painter there) the show is the very picture `--png` draws: each document, as the viewer first
waits on it, is screenshot and held pixel for pixel to `korvex --png` of the same show, scaled
by the painter's whole number and centred (kitty's pixels exactly; sixel's colour registers
are whole percentages, so 85 comes out as 84 and 170 as 171: within 2 each channel). Then the
window is made twice as large, 1280 pixels wide (kitty's scale is 2; xterm draws no sixel image
wider than 1000 pixels, as its answer to XTSMGRAPHICS says, so there the picture stays at
scale 1, centred) and, in kitty, the show runs with `--font-width=9`. After Esc no image is
left in the window. xterm runs as a VT340 (`xterm -ti vt340`, 80 × 26: sixel's picture stays
above the last row, where an image would scroll the terminal).
"""
