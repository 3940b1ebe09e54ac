#!/bin/bash
# Ctrl-Z and fg with a wrapper script between the interactive shell and the
# program, twenty times over, the program sharing its processor with a busy
# loop (as on a loaded machine, with one processor's load): the shell takes
# the terminal back while the program is still giving it back, and every fg
# must bring the picture back, never leave the program stopped.
# Usage: suspend.sh <korvex binary> <repository directory>
set -u
korvex=$1
name=suspend
source "$(dirname "$0")/lib/tmux.bash"

for tool in tmux timeout taskset; do command -v $tool >/dev/null || fail "$tool is not installed"; done

mkdir -p "$work/deck"
make_image "$work/deck/STOP.DEB" "KORVEX SUSPEND TEST "
printf '3,40,15,20,31,0,0\r\nThe text.\r\n' >"$work/deck/STOP.DET"
# One processor this process may run on: the program and a busy loop share it.
cpu=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')
printf '#!/bin/bash\necho $$ >"%s"\ntaskset -c %s "%s" --seed=3 "%s"\n' "$work/wrapper.pid" "$cpu" "$korvex" \
    "$work/deck/STOP" >"$work/wrapper.sh"

# The busy loop, for at most a minute, ended with the test.
taskset -c "$cpu" timeout 60 bash -c 'while :; do :; done' &
load=$!
stop_loads() { kill "$load" 2>/dev/null; }
trap 'stop_loads; cleanup' EXIT

tmux_ new-session -d -x 80 -y 25 "bash --norc --noprofile -i"
wait_for 'bash'
tmux_ send-keys "PS1='prompt> '" Enter
wait_for "prompt> "
tmux_ send-keys "bash $work/wrapper.sh" Enter
wait_for "KORVEX SUSPEND TEST"
korvex_pid=$(pgrep -P "$(cat "$work/wrapper.pid")")
[ -n "$korvex_pid" ] || fail "the program's process was not found"
for round in $(seq 20); do
    tmux_ send-keys C-z
    # Stopped, and the shell back on the normal screen.
    for _ in $(seq 200); do
        [[ $(ps -o stat= -p "$korvex_pid") == T* ]] && [ "$(tmux_ display -p '#{alternate_on}')" = 0 ] && break
        sleep 0.05
    done
    [[ $(ps -o stat= -p "$korvex_pid") == T* ]] || fail "round $round: Ctrl-Z did not stop the program"
    # (The shell's prompt may have gone to the alternate screen: the shell
    # prints it as soon as the wrapper stops.)
    tmux_ send-keys "clear; fg" Enter
    for _ in $(seq 200); do
        tmux_ capture-pane -p | grep -qF "KORVEX SUSPEND TEST" && break
        sleep 0.05
    done
    tmux_ capture-pane -p | grep -qF "KORVEX SUSPEND TEST" ||
        fail "round $round: fg did not bring the picture back (state $(ps -o stat= -p "$korvex_pid"))"
done
stop_loads
tmux_ send-keys Escape
wait_for "User requested termination"
tmux_ send-keys 'echo "exit=$?"' Enter
wait_for "exit=1"

echo "suspend: ok"
