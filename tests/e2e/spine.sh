#!/bin/bash
# The program's spine on a real terminal (tmux): a one-document deck shows
# its picture, Esc ends with exit code 1 and the banner, Ctrl-C ends with
# 130, and the terminal's modes are the same afterwards as before.
# Usage: spine.sh <korvex binary> <repository directory>
set -u
korvex=$1
name=spine
source "$(dirname "$0")/lib/tmux.bash"

for tool in tmux setsid; do command -v $tool >/dev/null || fail "$tool is not installed"; done


mkdir -p "$work/deck"
# Row 1 a title and four code page 437 glyphs, the rest blank.
make_image "$work/deck/SPINE.DEB" "KORVEX SPINE TEST " $'\x1e' $'\x07' $'\x01\x1e\xb2\x1e\xdb\x1e\xc9\x1e'
printf '3,40,15,20,31,0,0\r\nThe spine document.\r\nSecond line.\r\n' >"$work/deck/SPINE.DET"
[ "$(stat -c %s "$work/deck/SPINE.DEB")" = 4007 ] || fail "the test image is not 4007 bytes"

# One run in the pane: the modes before and after, and the exit code.
cat >"$work/run.sh" <<RUN
stty -a >"$work/stty.before.\$1"
"$korvex" --seed=7 "$work/deck/SPINE"
echo "exit=\$?" >"$work/exit.\$1"
stty -a >"$work/stty.after.\$1"
echo "RUN \$1 DONE"
sleep 600
RUN

# Run 1: the picture, then Esc.
new_server 1
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh 1"
wait_for "KORVEX SPINE TEST ☺▓█╔"
wait_for "The spine document."
tmux_ send-keys Escape
wait_for "RUN 1 DONE"
wait_for_file "$work/exit.1"
[ "$(cat "$work/exit.1")" = "exit=1" ] || fail "Esc gave $(cat "$work/exit.1"), not exit=1"
wait_for "User requested termination....."
wait_for "│ KORVEX                  Version: 1.1 │"
tmux_ capture-pane -p | grep -qF "KORVEX SPINE TEST" && fail "the picture is still on the screen after the end"
cmp -s "$work/stty.before.1" "$work/stty.after.1" || fail "the terminal modes changed: $(diff "$work/stty.before.1" "$work/stty.after.1")"
tmux_ kill-server

# Run 2: the picture, then Ctrl-C.
new_server 2
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh 2"
wait_for "KORVEX SPINE TEST ☺▓█╔"
tmux_ send-keys C-c
wait_for "RUN 2 DONE"
wait_for_file "$work/exit.2"
[ "$(cat "$work/exit.2")" = "exit=130" ] || fail "Ctrl-C gave $(cat "$work/exit.2"), not exit=130"
cmp -s "$work/stty.before.2" "$work/stty.after.2" || fail "the terminal modes changed: $(diff "$work/stty.before.2" "$work/stty.after.2")"

tmux_ kill-server

# Run 3: the picture, then SIGTERM: 128 + 15, the modes restored.
new_server 3
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh 3"
wait_for "KORVEX SPINE TEST ☺▓█╔"
pkill -TERM -f -- "--seed=7 $work/deck/SPINE" || fail "the program's process was not found"
wait_for "RUN 3 DONE"
wait_for_file "$work/exit.3"
[ "$(cat "$work/exit.3")" = "exit=143" ] || fail "SIGTERM gave $(cat "$work/exit.3"), not exit=143"
cmp -s "$work/stty.before.3" "$work/stty.after.3" || fail "the terminal modes changed: $(diff "$work/stty.before.3" "$work/stty.after.3")"
tmux_ capture-pane -p | grep -qF "KORVEX SPINE TEST" && fail "the picture is still on the screen after SIGTERM"

# With no terminal at all: the message on standard error and exit code 2.
setsid -w "$korvex" "$work/deck/SPINE" </dev/null >"$work/out" 2>"$work/err"
code=$?
[ $code = 2 ] || fail "with no terminal the exit code is $code, not 2"
grep -qxF "korvex: no terminal to show the documents on" "$work/err" || fail "with no terminal stderr is: $(cat "$work/err")"

echo "spine: ok"
