#!/bin/bash
# The host failing under a show: the terminal hung up in the middle of it,
# standard output closed or on a full disk. Each ends in a defined way, in
# bounded time, and no KORVEX process is left behind.
# Usage: failing_services.sh <korvex binary> <repository directory>
set -u
korvex=$1
repo=$2
name=failing_services
source "$(dirname "$0")/lib/tmux.bash"

# The terminal hangs up in the middle of a show: the program ends as a
# hang-up ends it (129), and does not linger without its terminal.
cat >"$work/run.sh" <<RUN
trap '' HUP
echo \$\$ >"$work/shell.pid"
"$korvex" --seed=5 '$repo/samples/*' &
echo \$! >"$work/korvex.pid"
wait \$!
echo "exit=\$?" >"$work/exit"
RUN
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh"
wait_for_file "$work/korvex.pid"
sleep 1
tmux_ kill-server
wait_for_file "$work/exit"
grep -qx 'exit=129' "$work/exit" || fail "a hang-up gave $(cat "$work/exit"), not exit=129"
kill -0 "$(cat "$work/korvex.pid")" 2>/dev/null && fail "KORVEX is still running after the hang-up"

# Standard output closed, or a full disk: the no-file ending still ends
# with its own exit code.
"$korvex" "$work/none" >&- 2>/dev/null
code=$?
[ "$code" = 4 ] || fail "with standard output closed the exit code is $code, not 4"
"$korvex" "$work/none" >/dev/full 2>/dev/null
code=$?
[ "$code" = 4 ] || fail "with standard output on a full disk the exit code is $code, not 4"

echo "failing_services: ok"
