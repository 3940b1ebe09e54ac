#!/bin/bash
# Every way out on a real terminal (tmux), as a table: keys, endings, fatal
# signals from outside, a recording whose reader goes away, TERM unset or
# empty. Each case checks the exit code and that the terminal is left as it
# was found: `stty -g` the same, the alternate screen left, the cursor
# shown, the keypad modes off. Also where the picture starts on a terminal
# of odd size, and a key sequence split across two reads.
# Usage: ways_out.sh <korvex binary> <repository directory>
set -u
korvex=$1
name=ways_out
source "$(dirname "$0")/lib/tmux.bash"

for tool in tmux mkfifo; do command -v $tool >/dev/null || fail "$tool is not installed"; done

mkdir -p "$work/deck"
# A one-document deck: row 1 a title, the text window from row 15 on.
make_image "$work/deck/WAYS.DEB" "KORVEX WAYS OUT "
{
    printf '3,40,15,20,31,0,0\r\n'
    for i in $(seq -w 1 40); do printf 'Text line %s\r\n' "$i"; done
} >"$work/deck/WAYS.DET"

# One case in its pane: the modes before and after, the exit code, the
# program's process id (exec keeps it in the foreground), its stderr.
cat >"$work/run.sh" <<'RUN'
case=$1 work=$2
shift 2
ulimit -c 0
stty -g >"$work/before.$case"
bash -c 'echo $$ >"$0/pid.$1"; shift 2; exec "$@"' "$work" "$case" x "$@" 2>"$work/err.$case"
echo "exit=$?" >"$work/exit.$case"
stty -g >"$work/after.$case"
echo "CASE $case DONE"
sleep 600
RUN

picture="KORVEX WAYS OUT"
shown() { wait_for "$picture"; }
signal() { shown; kill -"$1" "$(cat "$work/pid.$case")"; }
key() { shown; tmux_ send-keys "$@"; }

# The recording's reader takes the start of it and goes away; the show goes
# on, Down still scrolls, and Esc ends it with one line about the recording.
fifo_reader_exits() {
    shown
    for _ in $(seq 100); do [ -e "$work/reader.done" ] && break; sleep 0.05; done
    tmux_ send-keys Down
    wait_for "Text line 02"
    tmux_ send-keys Down
    wait_for "Text line 03"
    tmux_ send-keys Escape
}

# Esc, then the rest of the Down key's sequence 20 ms later, in a second
# read: Down (the text scrolls), not Esc (the show would end). One tmux
# command list sends both, so that starting a second tmux client on a busy
# machine cannot stretch the gap past the 50 ms that Esc waits.
split_down_key() {
    shown
    tmux_ send-keys Escape \; run-shell 'sleep 0.02' \; send-keys -l '[B'
    wait_for "Text line 02"
    tmux_ send-keys Escape
}

deck="$work/deck/WAYS"
# case name | exit code | what runs | what is done to it
cases=(
    "esc|1|$korvex $deck|key Escape"
    "last-document|0|$korvex $deck|key F6"
    "ctrl-c|130|$korvex $deck|key C-c"
    "sigterm|143|$korvex $deck|signal TERM"
    "sighup|129|$korvex $deck|signal HUP"
    "sigquit|131|$korvex $deck|signal QUIT"
    "sigpipe|141|$korvex $deck|signal PIPE"
    "sigabrt|134|$korvex $deck|signal ABRT"
    "sigbus|135|$korvex $deck|signal BUS"
    "sigfpe|136|$korvex $deck|signal FPE"
    "sigill|132|$korvex $deck|signal ILL"
    "sigsys|159|$korvex $deck|signal SYS"
    "sigsegv|139|$korvex $deck|signal SEGV"
    "sigusr1|138|$korvex $deck|signal USR1"
    "sigalrm|142|$korvex $deck|signal ALRM"
    "no-file|4|$korvex $work/none|true"
    "usage-error|2|$korvex --no-such-option $deck|true"
    "term-unset|1|env -u TERM $korvex $deck|key Escape"
    "term-empty|1|env TERM= $korvex $deck|key Escape"
    "fifo-reader-exits|1|$korvex --record=$work/record.fifo $deck|fifo_reader_exits"
    "split-key|1|$korvex $deck|split_down_key"
)

for row in "${cases[@]}"; do
    IFS='|' read -r case code command action <<<"$row"
    new_server "$case"
    if [ "$case" = fifo-reader-exits ]; then
        mkfifo "$work/record.fifo"
        (head -c 300 "$work/record.fifo" >/dev/null; touch "$work/reader.done") &
    fi
    # shellcheck disable=SC2086  # the command is words on purpose
    tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh $case $work $command"
    $action
    wait_for "CASE $case DONE"
    [ "$(cat "$work/exit.$case")" = "exit=$code" ] ||
        fail "$case: $(cat "$work/exit.$case"), not exit=$code; stderr: $(cat "$work/err.$case")"
    cmp -s "$work/before.$case" "$work/after.$case" || fail "$case: the terminal modes changed"
    state=$(tmux_ display -p 'alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag} cursor-keys=#{keypad_cursor_flag}')
    [ "$state" = "alternate=0 cursor=1 keypad=0 cursor-keys=0" ] || fail "$case: the terminal was left with $state"
    tmux_ capture-pane -p | grep -qF "$picture" && fail "$case: the picture is still on the screen"
    tmux_ kill-server
done

# The recording that lost its reader says so once, naming the file.
lines=$(grep -c '^korvex: ' "$work/err.fifo-reader-exits")
[ "$lines" = 1 ] || fail "the lost recording gave $lines korvex: lines: $(cat "$work/err.fifo-reader-exits")"
grep -qF "record.fifo" "$work/err.fifo-reader-exits" || fail "the line does not name the recording: $(cat "$work/err.fifo-reader-exits")"

# A terminal of odd width and height (81 x 26): the picture starts at
# column 1 of row 1, the odd column and row left over at the right and bottom.
new_server odd
tmux_ new-session -d -x 81 -y 26 "bash $work/run.sh odd $work $korvex $deck"
shown
wait_for "Text line 01"
[ "$(tmux_ capture-pane -p | sed -n 1p | cut -c1-15)" = "$picture" ] ||
    fail "on 81 x 26 the picture does not start at column 1 of row 1"
tmux_ capture-pane -p | sed -n 15p | grep -q "^ *Text line 01" || fail "on 81 x 26 the text window moved"
tmux_ send-keys Escape
wait_for "CASE odd DONE"

echo "ways_out: ok"
