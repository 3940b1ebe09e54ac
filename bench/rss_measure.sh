#!/bin/bash
# The peak RSS of a show, as bench/README.md gives it: the real program in a
# private tmux server's 80 x 25 pane on the sample show (samples/*,
# --seed=22 --colors=truecolor), document 1, six F7 F7, F6 F6 (to document
# 3, with blinking cells), F9 (auto-scroll); then its VmHWM, RUNS times,
# each run and the median; with SMAPS=1, where the last run's pages are.
# Usage: bash bench/rss_measure.sh [KORVEX [RUNS]]
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
korvex=$(realpath "${1:-$repo/build/release/korvex}")
runs=${2:-7}
socket=korvex-rss-$$
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT
field() { awk -v field="$2:" '$1 == field {print $2}' "/proc/$1/status"; }

peaks=()
for ((run = 1; run <= runs; run++)); do
    tmux_ kill-server 2>/dev/null
    tmux_ new-session -d -x 80 -y 25 -c "$repo" "exec $korvex --seed=22 --colors=truecolor 'samples/*'"
    pid=$(tmux_ display -p '#{pane_pid}')
    for _ in $(seq 1000); do
        [ "$(tmux_ display -p '#{alternate_on}' 2>/dev/null)" = 1 ] && break
        sleep 0.01
    done
    sleep 2
    for _ in 1 2 3 4 5 6; do
        tmux_ send-keys F7
        sleep 0.3
        tmux_ send-keys F7
        sleep 1.2
    done
    tmux_ send-keys F6
    sleep 2
    tmux_ send-keys F6
    sleep 2
    tmux_ send-keys F9
    sleep 0.5
    peaks+=("$(field "$pid" VmHWM)")
    if [ "${SMAPS:-0}" = 1 ] && [ "$run" = "$runs" ]; then
        # Resident KiB by mapping (file or [heap], [stack], anonymous).
        awk '/^[0-9a-f]+-[0-9a-f]+ / {name = NF >= 6 ? $6 : "(anonymous)"} $1 == "Rss:" {rss[name] += $2}
             END {for (n in rss) if (rss[n] > 0) printf "  %6d KiB  %s\n", rss[n], n}' "/proc/$pid/smaps" |
            sort -rn
    fi
    tmux_ send-keys Escape
    sleep 0.3
done
printf 'peak RSS (VmHWM), KiB: %s\n' "${peaks[*]}"
printf 'median: %s KiB\n' "$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')"
