#!/bin/bash
# The pop-ups and side commands as a person sees them, in tmux: F1's help
# box over the picture and the screen back after any key, the notice for a
# key without a function (and F1 closing it, not opening the box), F7's blank
# screen, F8's listing, and F2's shell from COMSPEC (Ctrl-C in it leaving
# KORVEX alone) with the document back after "exit".
# Usage: popups.sh <korvex binary> <repository directory>
set -u
korvex=$1
name=popups
source "$(dirname "$0")/lib/tmux.bash"

# Waits (at most 10 s) until rows first..last of the pane read the text.
wait_for_rows() {
    local actual=""
    for _ in $(seq 200); do
        actual=$(tmux_ capture-pane -p | sed -n "$1,$2p")
        [ "$actual" = "$3" ] && return 0
        sleep 0.05
    done
    fail "rows $1 to $2 differ:"$'\n'"$(diff <(echo "$3") <(echo "$actual"))"
}

# --- The deck: one document over a picture whose every row is different. ----
# Row r reads "Row rr|" and then letters and digits from the r-th on.
symbols=abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz
picture=()
for ((r = 1; r <= 25; r++)); do picture[r]=$(printf 'Row %02d|%s' "$r" "${symbols:r:73}"); done
mkdir -p "$work/deck"
{
    printf 'KORVEX\x1a'
    for ((r = 1; r <= 25; r++)); do
        row=${picture[r]}
        for ((c = 0; c < 80; c++)); do printf '%s\x07' "${row:c:1}"; done
    done
} >"$work/deck/POPUP.DEB"
[ "$(stat -c %s "$work/deck/POPUP.DEB")" = 4007 ] || fail "the test image is not 4007 bytes"
{
    printf '3,40,15,20,31,0,0\r\n'
    for i in $(seq -w 1 12); do printf 'Popup line %s\r\n' "$i"; done
} >"$work/deck/POPUP.DET"

cat >"$work/run.sh" <<RUN
COMSPEC=/bin/sh PS1='shell> ' KORVEX_PRINTER="$work/printer" "$korvex" --seed=5 "$work/deck/POPUP"
echo "exit=\$?" >"$work/exit"
echo "RUN DONE"
sleep 600
RUN

tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh"
wait_for "Popup line 01"
# The document as shown: the picture with the text window over it. Every
# command below must give this screen back.
sleep 0.5
document=$(tmux_ capture-pane -p)
wait_for_rows 1 25 "$document"

# --- F1: the box over rows 5 to 20, columns 11 to 71; row 21 keeps its
# characters under the shadow. ------------------------------------------------
box=(
    " ╔═════════════════════════════════════════════════════════╗ "
    " ║ KORVEX AutoScroll Displayer     Press ANY KEY to go on  ║ "
    " ╠════════════════════════════╤════════════════════════════╣ "
    " ║ PgDn - Ahead 1 Page        │ F1  - This Help Box        ║ "
    " ║ PgUp - Back 1 Page         │ F2  - DOS Shell            ║ "
    " ║ ↑ ↓  - Scroll line-by-line │ F5  - Previous File        ║ "
    " ║  ─►  - Text Color Increment│ F6  - Next File            ║ "
    " ║  ◄─  - Text Color Decrement│ F7  - HIDE (Blank Screen)  ║ "
    " ║ Spc  - Resume Initial Color│ F8  - PRINT Text           ║ "
    " ║   +  - Faster AutoScroll   │ F9  - AutoScroll ON/OFF    ║ "
    " ║   -  - Slower AutoScroll   │ F10 - Hi-Intensity ON/OFF  ║ "
    " ║   *  - Resume Scroll Rate  │ ESC - Exit Program         ║ "
    " ╚════════════════════════════╧════════════════════════════╝ "
    " ┌────────────────────────────┬────────────────────────────┐ "
    " │ KORVEX text presentations  │  Made by the KORVEX team   │ "
    " └────────────────────────────┴────────────────────────────┘ "
)
expected=""
for ((i = 0; i < 16; i++)); do
    row=${picture[5 + i]}
    expected+="${row:0:10}${box[i]}${row:71:9}"$'\n'
done
expected+=${picture[21]}
tmux_ send-keys F1
wait_for_rows 5 21 "$expected"
tmux_ send-keys x
wait_for_rows 1 25 "$document"

# --- A key without a function: the notice on row 25, columns 16 to 64. F1
# closes it without opening the box, so the Down after it scrolls. ------------
tmux_ send-keys q
row=${picture[25]}
wait_for_rows 25 25 "${row:0:15} Key pressed has no function, press F1 for help. ${row:64:16}"
tmux_ send-keys F1
wait_for_rows 1 25 "$document"
tmux_ send-keys Down
wait_for "Popup line 04"
tmux_ capture-pane -p | grep -qF "AutoScroll Displayer" && fail "F1 on the notice opened the help box"
tmux_ send-keys Up
wait_for_rows 1 25 "$document"

# --- F7: blank until F7 again; Esc and Shift-F7 meanwhile are swallowed (an
# Esc that runs into the next key's sequence is Alt with that key, swallowed
# just the same). ----------------------------------------------------------------
tmux_ send-keys F7
wait_for_rows 1 25 ""
tmux_ send-keys Escape S-F7 q
tmux_ send-keys F7
wait_for_rows 1 25 "$document"

# --- F8: the listing in the printer file; the screen stays. --------------------
tmux_ send-keys F8
for _ in $(seq 200); do [ -s "$work/printer" ] && break; sleep 0.05; done
# Each entry is padded to the window's 40 columns; the line ends of those
# the window has shown (lines 1 to 4) are blanks, the others print as FAh.
# The read that met the end of the file left one blank entry more.
expected=$( (
    for i in $(seq -w 1 12); do
        line_end='\xfa'
        [ "$i" -le 4 ] && line_end=' '
        printf "Popup line %s$line_end%26s\x0b\x0d" "$i" ""
    done
    printf '%40s\x0b\x0d\x0c' ""
) | od -An -tx1)
[ "$(od -An -tx1 <"$work/printer")" = "$expected" ] || fail "the listing differs:"$'\n'"$(od -c "$work/printer")"
wait_for_rows 1 25 "$document"

# --- F2: the shell from COMSPEC, then "exit" and the document is back. ---------
tmux_ send-keys F2
wait_for "Type 'EXIT' to resume document display"
wait_for 'shell>'
tmux_ send-keys "echo shell-was-here" Enter
wait_for "shell-was-here"
# Ctrl-C in the shell is the shell's: KORVEX waits on.
tmux_ send-keys C-c "echo still-here" Enter
wait_for "still-here"
tmux_ send-keys "exit" Enter
wait_for_rows 1 25 "$document"

tmux_ send-keys Escape
wait_for "RUN DONE"
[ "$(cat "$work/exit")" = "exit=1" ] || fail "Esc gave $(cat "$work/exit")"

echo "popups: ok"
