#!/bin/bash
# The terminal device as a person sees it, in tmux: the VGA colours in 24-bit
# mode, blinking and bright backgrounds, a resize below 80 x 25 and back, the
# keypad keys, Ctrl-Z and fg, a recording that replays to the same screen, and
# a locale that is not UTF-8.
# Usage: terminal.sh <korvex binary> <repository directory>
set -u
korvex=$1
repository=$2
name=terminal
source "$(dirname "$0")/lib/tmux.bash"

for tool in tmux asciinema; do command -v $tool >/dev/null || fail "$tool is not installed"; done

# Waits (at most 10 s) until a row (1-based) of the pane reads the text,
# leading and trailing blanks aside.
wait_for_row() {
    for _ in $(seq 200); do
        [ "$(tmux_ capture-pane -p | sed -n "${1}p" | sed 's/^ *//; s/ *$//')" = "$2" ] && return 0
        sleep 0.05
    done
    fail "row $1 never read '$2'"
}

# The character in a column (1-based) of a row of the pane.
char_at() { tmux_ capture-pane -p | sed -n "${2}p" | cut -c"$1"; }

# Waits (at most 10 s) until the character at column, row is the one given.
wait_for_char() {
    for _ in $(seq 200); do
        [ "$(char_at "$1" "$2")" = "$3" ] && return 0
        sleep 0.05
    done
    fail "column $1 of row $2 never showed '$3'"
}

# --- The deck: two documents over the same picture. --------------------------
image=""
cell() { image+=$(printf '\\x%02x\\x%02x' "$1" "$2"); }
blank_cells() {
    local i
    for ((i = 0; i < $1; i++)); do image+='\x20\x07'; done
}
# Row 1: the sixteen foregrounds on black, A to P. Row 2: the eight
# backgrounds under white, a to h. Row 3: X with attribute bit 7 (yellow on
# blue), then a steady Y.
for ((i = 0; i < 16; i++)); do cell $((65 + i)) $i; done
blank_cells 64
for ((i = 0; i < 8; i++)); do cell $((97 + i)) $((i * 16 + 15)); done
blank_cells 72
cell 88 0x9E
cell 89 0x1E
blank_cells $((78 + 22 * 80))
mkdir -p "$work/deck"
for name in 1BLINK 2BRIGHT; do
    printf 'KORVEX\x1a' >"$work/deck/$name.DEB"
    printf "$image" >>"$work/deck/$name.DEB"
    [ "$(stat -c %s "$work/deck/$name.DEB")" = 4007 ] || fail "the test image is not 4007 bytes"
done
{
    printf '3,40,15,20,31,0,0\r\n'
    for i in $(seq -w 1 40); do printf 'Blinking line %s\r\n' "$i"; done
} >"$work/deck/1BLINK.DET"
printf '3,40,15,20,31,1,0\r\nBright backgrounds.\r\n' >"$work/deck/2BRIGHT.DET"

cat >"$work/run.sh" <<RUN
"$korvex" --seed=3 --colors=truecolor --record="$work/show.cast" "$work/deck/*"
echo "exit=\$?" >"$work/exit"
echo "RUN DONE"
sleep 600
RUN

new_server live
live_start=$(date +%s)
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh"
wait_for "Blinking line 01"

# --- Colours: every cell of rows 1 and 2 in its exact VGA colour. ----------
# Follows the SGR sequences of capture-pane -e and prints, for each letter
# on the rows, the letter and its foreground and background.
colours_of_rows() {
    tmux_ capture-pane -p -e | head -3 | awk '
    function apply(parameters,   list, count, i) {
        count = split(parameters, list, ";")
        if (count == 0) { fg = "default"; bg = "default" }
        for (i = 1; i <= count; i++) {
            if (list[i] == "" || list[i] == 0) { fg = "default"; bg = "default" }
            else if (list[i] == 39) fg = "default"
            else if (list[i] == 49) bg = "default"
            else if (list[i] == 38 && list[i + 1] == 2) { fg = list[i + 2] "," list[i + 3] "," list[i + 4]; i += 4 }
            else if (list[i] == 48 && list[i + 1] == 2) { bg = list[i + 2] "," list[i + 3] "," list[i + 4]; i += 4 }
        }
    }
    BEGIN { fg = "default"; bg = "default" }
    {
        line = $0
        while (length(line) > 0) {
            if (substr(line, 1, 2) == "\033[") {
                end = index(line, "m")
                apply(substr(line, 3, end - 3))
                line = substr(line, end + 1)
            } else {
                c = substr(line, 1, 1)
                if (c ~ /[A-Za-z]/) print c, fg, bg
                line = substr(line, 2)
            }
        }
    }'
}
palette=(0,0,0 0,0,170 0,170,0 0,170,170 170,0,0 170,0,170 170,85,0 170,170,170
    85,85,85 85,85,255 85,255,85 85,255,255 255,85,85 255,85,255 255,255,85 255,255,255)
expected=""
letters=ABCDEFGHIJKLMNOP
for ((i = 0; i < 16; i++)); do expected+="${letters:i:1} ${palette[i]} 0,0,0"$'\n'; done
letters=abcdefgh
for ((i = 0; i < 8; i++)); do expected+="${letters:i:1} 255,255,255 ${palette[i]}"$'\n'; done
actual=$(colours_of_rows | grep -v '^[XY] ')
[ "$actual" = "${expected%$'\n'}" ] || fail "the colours differ:"$'\n'"$(diff <(echo "${expected%$'\n'}") <(echo "$actual"))"

# --- Blinking: X comes and goes, Y stays. ------------------------------------
seen_shown=0 seen_hidden=0
for _ in $(seq 100); do
    case "$(char_at 1 3)" in
    X) seen_shown=1 ;;
    " " | "") seen_hidden=1 ;;
    esac
    [ "$(char_at 2 3)" = Y ] || fail "the steady cell changed"
    [ $seen_shown = 1 ] && [ $seen_hidden = 1 ] && break
    sleep 0.05
done
[ $seen_shown = 1 ] && [ $seen_hidden = 1 ] || fail "the blinking cell did not blink (shown $seen_shown, hidden $seen_hidden)"

# --- Application keypad mode, and the keypad's * - + as keys of the viewer. ---
[ "$(tmux_ display -p '#{keypad_flag}')" = 1 ] || fail "the keypad is not in application mode"
notice="Key pressed has no function"
for key in KP* KP- KP+; do
    # A key the viewer knows lets the Up after it scroll back; one it does not
    # shows the notice, which swallows the Up.
    tmux_ send-keys Down
    wait_for_row 15 "Blinking line 02"
    tmux_ send-keys "$key" Up
    wait_for_row 15 "Blinking line 01"
    tmux_ capture-pane -p | grep -qF "$notice" && fail "$key showed the no-function notice"
done
# The positive control: a key without a function shows the notice.
tmux_ send-keys q
wait_for "$notice"
tmux_ send-keys Space
for _ in $(seq 200); do tmux_ capture-pane -p | grep -qF "$notice" || break; sleep 0.05; done

# --- A terminal too small, and back. ------------------------------------------
tmux_ resize-window -x 70 -y 20
wait_for "Please make the terminal at least 80 × 25 (now 70 × 20)"
tmux_ resize-window -x 80 -y 25
wait_for_char 2 3 Y
wait_for_row 15 "Blinking line 01"
# A larger terminal: the screen in the middle, 10 columns and 3 rows in.
tmux_ resize-window -x 100 -y 31
wait_for_char 11 4 A
wait_for_char 12 5 b
wait_for_row 18 "Blinking line 01"
tmux_ resize-window -x 80 -y 25
wait_for_char 1 1 A
wait_for_row 15 "Blinking line 01"

# --- Bright backgrounds: the next document; X is steady over light blue. ------
tmux_ send-keys F6
wait_for "Bright backgrounds."
bright=$(colours_of_rows | grep '^X ')
[ "$bright" = "X 255,255,85 85,85,255" ] || fail "bright background cell is '$bright'"
for _ in $(seq 12); do
    [ "$(char_at 1 3)" = X ] || fail "a bright-background cell blinked"
    sleep 0.05
done

# --- The recording ends on the screen that the live run ended on. ------------
live=$(tmux_ capture-pane -p)
tmux_ send-keys Escape
wait_for "RUN DONE"
[ "$(cat "$work/exit")" = "exit=1" ] || fail "Esc gave $(cat "$work/exit")"
[ "$(tmux_ display -p '#{keypad_flag}')" = 0 ] || fail "the keypad stayed in application mode"
head -1 "$work/show.cast" | grep -q '"version": 2, "width": 80, "height": 25' || fail "bad recording header"
# Event times are seconds since the start, in order: the last lies between
# half a second and the run's length (milliseconds would be far beyond it).
live_seconds=$(($(date +%s) - live_start + 1))
tail -n +2 "$work/show.cast" | awk -F'[[,]' -v most="$live_seconds" '
    { t = $2 + 0; if (t < last) bad = "out of order at " t; last = t }
    END { if (bad == "" && (last < 0.5 || last > most)) bad = "last at " last " of " most " s"; print bad }' \
    >"$work/times"
[ -z "$(cat "$work/times")" ] || fail "recording times: $(cat "$work/times")"
tmux_ kill-server
new_server replay
tmux_ new-session -d -x 80 -y 25 "LANG=C.UTF-8 asciinema cat $work/show.cast; sleep 600"
wait_for "Bright backgrounds."
replayed=$(tmux_ capture-pane -p)
[ "$replayed" = "$live" ] || fail "the replayed recording differs:"$'\n'"$(diff <(echo "$live") <(echo "$replayed"))"
tmux_ kill-server

# --- Ctrl-Z gives the terminal back; fg takes it again. -----------------------
new_server stop
tmux_ new-session -d -x 80 -y 25 "bash --norc --noprofile -i"
wait_for 'bash'
tmux_ send-keys "stty -a >$work/stty.before; PS1='prompt> '" Enter
wait_for "prompt> "
tmux_ send-keys "$korvex --seed=3 $work/deck/1BLINK" Enter
wait_for "Blinking line 01"
tmux_ send-keys C-z
wait_for "Stopped"
[ "$(tmux_ display -p '#{alternate_on}')" = 0 ] || fail "the alternate screen stayed after Ctrl-Z"
tmux_ send-keys "stty -a >$work/stty.stopped" Enter
for _ in $(seq 200); do [ -s "$work/stty.stopped" ] && break; sleep 0.05; done
cmp -s "$work/stty.before" "$work/stty.stopped" || fail "the modes were not given back at Ctrl-Z"
tmux_ send-keys "clear; fg" Enter
wait_for "Blinking line 01"
[ "$(tmux_ display -p '#{alternate_on}')" = 1 ] || fail "fg did not take the alternate screen again"
tmux_ send-keys Escape
wait_for "User requested termination"
tmux_ send-keys 'echo "exit=$?"' Enter
wait_for "exit=1"

# --- A locale that is not UTF-8: lines in the line-drawing set, no UTF-8. ------
new_server narrow
cat >"$work/narrow.sh" <<RUN
LC_ALL=C TERM=tmux-256color "$korvex" --seed=3 "$repository/samples/1TITLE" 2>"$work/narrow.err"
echo "exit=\$?" >"$work/narrow.exit"
sleep 600
RUN
tmux_ new-session -d -x 80 -y 25 "bash $work/narrow.sh"
# The title's frame: ┌ and ─ as the set's l and q (tmux shows them by those names).
wait_for "lqqqqqqqqqqqqqqqqqqqq"
wait_for "Welcome to KORVEX."
[ "$(tmux_ capture-pane -p | LC_ALL=C grep -c $'[\x80-\xff]')" = 0 ] || fail "UTF-8 on a terminal without it"
tmux_ send-keys Escape
wait_for_file "$work/narrow.exit"
[ "$(cat "$work/narrow.exit")" = "exit=1" ] || fail "without UTF-8: $(cat "$work/narrow.exit")"
# The banner's box in the line-drawing set too, and nothing of UTF-8 left on the terminal.
wait_for "User requested termination"
wait_for "mqqqqqqqqqqqqqqqqqqqq"
[ "$(tmux_ capture-pane -p | LC_ALL=C grep -c $'[\x80-\xff]')" = 0 ] || fail "UTF-8 in the banner"
[ "$(grep -c "korvex: the terminal's character set is ANSI_X3.4-1968, not UTF-8: " "$work/narrow.err")" = 1 ] ||
    fail "what could not be drawn was not said once: $(cat "$work/narrow.err")"
tmux_ kill-server

echo "terminal: ok"
