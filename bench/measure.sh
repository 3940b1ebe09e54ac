#!/bin/bash
# Measures the whole program on a terminal (tmux): the time from start to
# the first frame written, the peak resident memory, and the CPU time used
# in 10 s of idling on a document with and without blinking cells.
# Usage: measure.sh <korvex binary> <deck pattern, e.g. samples/*>
set -u
korvex=$(realpath "$1")
pattern=$2
work=$(mktemp -d)
socket=korvex-measure-$$
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

wait_until() {  # waits at most 10 s for a command to succeed
    for _ in $(seq 1000); do
        "$@" && return 0
        sleep 0.01
    done
    echo "measure: timed out waiting for: $*" >&2
    exit 1
}
screen_up() { [ "$(tmux_ display -p '#{alternate_on}')" = 1 ]; }
file_written() { [ -s "$1" ]; }

# Start to first frame: from the program's execve to its first write to the
# terminal, as strace times them.
tmux_ new-session -d -x 80 -y 25 \
    "strace -f -ttt -e trace=execve,write -o $work/trace $korvex --seed=1 $pattern; sleep 600"
wait_until screen_up
tmux_ send-keys Escape
wait_until file_written "$work/trace"
sleep 0.5
start=$(grep -m1 'execve(' "$work/trace" | awk '{print $2}')
first=$(grep -m1 'write(.*\\33\[?1049h' "$work/trace" | awk '{print $2}')
echo "start to first frame: $(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.1f ms", (b - a) * 1000 }')"
tmux_ kill-server
sleep 0.2

# Peak resident memory over a run shown through its first document.
tmux_ new-session -d -x 80 -y 25 "/usr/bin/time -v -o $work/time $korvex --seed=1 $pattern; sleep 600"
wait_until screen_up
sleep 2
tmux_ send-keys Escape
wait_until file_written "$work/time"
sleep 0.2
echo "peak RSS: $(grep 'Maximum resident' "$work/time" | awk '{print $NF}') kB"
tmux_ kill-server
sleep 0.2

# Idle CPU: 10 s on one document; utime + stime from /proc, in clock ticks.
idle_cpu() {
    local document=$1
    tmux_ new-session -d -x 80 -y 25 "$korvex --seed=1 $document; sleep 600"
    wait_until screen_up
    sleep 3  # let the transition end
    local pid
    pid=$(pgrep -n -f "^$korvex --seed=1 $document")
    local before after
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 10
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    local hz
    hz=$(getconf CLK_TCK)
    echo "idle CPU over 10 s ($(basename "$document")): $(awk -v t=$((after - before)) -v hz="$hz" \
        'BEGIN { printf "%.0f ms (%.2f %%)", t * 1000 / hz, t * 100 / hz / 10 }')"
    tmux_ send-keys Escape
    sleep 0.5
    tmux_ kill-server
    sleep 0.2
}
for document in $pattern; do
    case "$document" in *.DEB | *.deb) idle_cpu "${document%.*}" ;; esac
done
