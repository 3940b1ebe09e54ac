#!/bin/bash
# Measures the real program on a terminal: KORVEX over the sample deck in an
# 80 x 25 tmux pane. Idle CPU and wake-ups with auto-scroll off and on, peak
# RSS, bytes written and running time of transitions, start to first frame
# and key-to-frame latency (these two through strace timestamps).
#
# Usage: bash bench/measure.sh [korvex binary]    (default: build/release/korvex)
# Settings: SEED (the random choice of transitions, default 22), CYCLES (how
# many F7 F7 transitions to measure, default 6), COLOURS (truecolor, 256 or
# 16; default truecolor), KEYS (keys timed for latency, default 20), MDP
# (set to 1: the same idle, memory and start-up runs of mdp, for comparison),
# GROWTH (set to 1: instead of the runs above, a 500 x 200 pane, 60
# documents, the first with a 32 000-line text: start-up, peak RSS and
# key-to-frame at the end of the text).
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
korvex=${1:-$repo/build/release/korvex}
korvex=$(realpath "$korvex") || exit 2
[ -x "$korvex" ] || {
    echo "measure: no program at $korvex (make build first)" >&2
    exit 2
}
seed=${SEED:-22}
cycles=${CYCLES:-6}
colours=${COLOURS:-truecolor}
latency_keys=${KEYS:-20}

work=$(mktemp -d)
socket=korvex-measure-$$
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Each effect's waiting time in milliseconds, by effect number.
waiting_ms=(
    800  # 0 sweep characters and colours
    800  # 1 wipe interleaved rows
    800  # 2 slide out left
    500  # 3 slide out down
    750  # 4 dissolve scattered
    500  # 5 open vertical blinds
    300  # 6 open horizontal blinds
    1100 # 7 drop curtains
    260  # 8 close frame
    500  # 9 wipe interleaved columns
    500  # 10 clock sweep
)

# The effects that the seed chooses, in order: the program's generator
# (x = x * 214013 + 2531011, a draw is bits 16-30) and its choice (draw * 11
# / 32768, drawn again while it equals the effect before; 0 at start).
effect_sequence() {
    local state=$1 count=$2 previous=0 effect draw k
    for ((k = 0; k < count; k++)); do
        while :; do
            state=$(((state * 214013 + 2531011) & 0xFFFFFFFF))
            draw=$(((state >> 16) & 0x7FFF))
            effect=$((draw * 11 / 32768))
            [ "$effect" != "$previous" ] && break
        done
        previous=$effect
        echo "$effect"
    done
}

now_ns() { date +%s%N; }
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
status_field() { awk -v field="$2:" '$1 == field {print $2}' "/proc/$1/status"; }
written_bytes() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io"; }

# Starts the command in a fresh 80 x 25 pane in the repository; gives the
# pane's process (the command itself: it is exec'd).
start_pane() {
    tmux_ kill-server 2>/dev/null
    tmux_ new-session -d -x 80 -y 25 -c "$repo" "exec $1"
    tmux_ display -p '#{pane_pid}'
}

# Waits (at most 10 s) until the program has taken the alternate screen,
# then for its first transition (at most 1.1 s) to end.
wait_for_show() {
    for _ in $(seq 1000); do
        [ "$(tmux_ display -p '#{alternate_on}' 2>/dev/null)" = 1 ] && break
        sleep 0.01
    done
    sleep 2
}

wait_for_exit() {
    for _ in $(seq 100); do
        tmux_ has-session 2>/dev/null || return 0
        sleep 0.1
    done
    echo "measure: the program did not end" >&2
}

# CPU share of one core (percent), wake-ups and bytes written a second of
# the process over 10 seconds; one table row.
idle_row() {
    local pid=$1 label=$2 cpu0 switches0 bytes0 start cpu1 switches1 bytes1 end
    cpu0=$(cpu_ns "$pid")
    switches0=$(status_field "$pid" voluntary_ctxt_switches)
    bytes0=$(written_bytes "$pid")
    start=$(now_ns)
    sleep 10
    cpu1=$(cpu_ns "$pid")
    switches1=$(status_field "$pid" voluntary_ctxt_switches)
    bytes1=$(written_bytes "$pid")
    end=$(now_ns)
    awk -v label="$label" -v cpu=$((cpu1 - cpu0)) -v switches=$((switches1 - switches0)) \
        -v bytes=$((bytes1 - bytes0)) -v span=$((end - start)) 'BEGIN {
            printf "  %-44s %7.4f %%  %6.1f  %8.0f\n", label, 100 * cpu / span, switches * 1e9 / span,
                bytes * 1e9 / span
        }'
}

# Key to frame from a trace: from the end of each read() of a key on the
# terminal to the start of the next write() there, the first `skip` keys
# left out.
key_latency() {
    awk -v keys="$1" -v skip="$2" '
    # Lines: PID SECONDS CALL(ARGS) = RESULT <DURATION>
    function duration() { return substr($NF, 2, length($NF) - 2) + 0 }
    tty == "" && $3 ~ /^write\(/ && index($0, "\"\\33[?1049h") > 0 {tty = $3}
    tty != "" && $3 == tty && pending != "" {
        if (reads > skip) latency[n++] = 1000 * ($2 - pending)
        pending = ""
    }
    tty != "" && $3 == "read(" substr(tty, 7) && $(NF - 1) + 0 > 0 && reads < keys + skip {
        pending = $2 + duration()
        reads++
    }
    END {
        if (n == 0) { print "  no key was followed by a frame"; exit }
        for (i = 1; i < n; i++) for (j = i; j > 0 && latency[j - 1] > latency[j]; j--) {
            t = latency[j]; latency[j] = latency[j - 1]; latency[j - 1] = t
        }
        printf "  key read to frame written: median %.3f ms, largest %.3f ms over %d keys\n",
            latency[int(n / 2)], latency[n - 1], n
    }' "$3"
}

# --- GROWTH=1: the large cases. ---------------------------------------------
if [ "${GROWTH:-0}" = 1 ]; then
    deck=$work/deck
    mkdir -p "$deck"
    for ((k = 1; k <= 60; k++)); do
        name=$(printf 'D%02d' "$k")
        source=$(ls "$repo"/samples/*.DEB | sed -n "$(((k - 1) % 3 + 1))p")
        cp "$source" "$deck/$name.DEB"
        cp "${source%.DEB}.DET" "$deck/$name.DET"
    done
    # The first document's text: its header, then 32 000 lines.
    { head -n 1 "$deck/D01.DET"; for ((k = 1; k <= 32000; k++)); do printf 'Line %d of the long text.\r\n' "$k"; done; } \
        >"$work/long.DET" && mv "$work/long.DET" "$deck/D01.DET"
    big() { tmux_ kill-server 2>/dev/null; tmux_ new-session -d -x 500 -y 200 -c "$deck" "exec $1"; tmux_ display -p '#{pane_pid}'; }
    echo "KORVEX, large cases: a 500 x 200 tmux pane, 60 documents, the first with 32 000 lines"
    echo "  program: $korvex"
    starts=()
    for run in 1 2 3; do
        big "strace -f --seccomp-bpf -o $work/trace -ttt -T -e trace=execve,write -s 12 $korvex --seed=$seed --colors=$colours '*.DEB'" >/dev/null
        wait_for_show
        tmux_ send-keys Escape
        wait_for_exit
        starts+=("$(awk '$3 ~ /^execve\(/ && start == "" {start = $2}
            $3 ~ /^write\(/ && index($0, "\"\\33[?2026h") > 0 {printf "%.2f", 1000 * ($2 - start); exit}' "$work/trace")")
    done
    echo "  start to first frame (under strace): ${starts[*]} ms (three runs)"
    pid=$(big "$korvex --seed=$seed --colors=$colours '*.DEB'")
    wait_for_show
    tmux_ send-keys End
    sleep 1
    echo "  peak RSS (VmHWM): $(status_field "$pid" VmHWM) KiB"
    tmux_ send-keys Escape
    wait_for_exit
    big "strace -f --seccomp-bpf -o $work/trace -ttt -T -e trace=execve,read,write -s 12 $korvex --seed=$seed --colors=$colours '*.DEB'" >/dev/null
    wait_for_show
    tmux_ send-keys End
    sleep 0.5
    for ((k = 0; k < latency_keys; k++)); do
        if ((k % 2 == 0)); then tmux_ send-keys Up; else tmux_ send-keys Down; fi
        sleep 0.25
    done
    tmux_ send-keys Escape
    wait_for_exit
    echo "  at the end of the text, Up and Down:"
    key_latency "$latency_keys" 1 "$work/trace"
    exit 0
fi

program="$korvex --seed=$seed --colors=$colours"
mapfile -t effects < <(effect_sequence "$seed" $((cycles + 1)))

echo "KORVEX measured in tmux 80 x 25, --colors=$colours --seed=$seed"
echo "  machine: $(nproc) cores, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo), $(uname -r)"
echo "  date:    $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "  program: $korvex"
echo

# --- Run 1: idle, auto-scroll, bytes per transition, peak RSS. --------------
pid=$(start_pane "$program 'samples/*'")
wait_for_show
[ -r "/proc/$pid/io" ] || {
    echo "measure: the program did not start in tmux" >&2
    exit 1
}
echo "Idle, 10 s each (CPU: share of one core; wake-ups: voluntary context switches):"
echo "                                                   CPU  wake/s  bytes/s"
idle_row "$pid" "document 1, auto-scroll off" >"$work/idle.1"

bytes=()
for ((k = 1; k <= cycles; k++)); do
    tmux_ send-keys F7
    sleep 0.5
    before=$(written_bytes "$pid")
    tmux_ send-keys F7
    sleep 2
    bytes[k]=$(($(written_bytes "$pid") - before))
done

tmux_ send-keys F6
sleep 2.5
tmux_ send-keys F6
sleep 2.5
idle_row "$pid" "document 3 (blinking cells), auto-scroll off" >"$work/idle.2"
tmux_ send-keys F9
sleep 0.5
idle_row "$pid" "document 3 (blinking cells), auto-scroll on" >"$work/idle.3"
peak_rss=$(status_field "$pid" VmHWM)
tmux_ send-keys Escape
wait_for_exit
cat "$work/idle.1" "$work/idle.2" "$work/idle.3"
echo "Peak RSS (VmHWM): $peak_rss KiB"
echo

# --- Run 2: the same transitions recorded, for their running times. ---------
start_pane "$program --record=$work/show.cast 'samples/*'" >/dev/null
wait_for_show
echo "Transitions after F7 F7 (bytes from run 1, times from the recording of run 2):"
echo "  effect  frames  bytes written  running ms  waiting ms  excess ms"
for ((k = 1; k <= cycles; k++)); do
    tmux_ send-keys F7
    sleep 0.5
    first=$(($(wc -l <"$work/show.cast") + 1))
    tmux_ send-keys F7
    sleep 2
    last=$(wc -l <"$work/show.cast")
    effect=${effects[k]}
    # Event lines are [seconds, "o", data]: from the first frame of the
    # transition to the last, the redrawn text window.
    sed -n "${first},${last}p" "$work/show.cast" | awk -F'[][,]' \
        -v effect="$effect" -v bytes="${bytes[k]}" -v waiting="${waiting_ms[effect]}" '
        NR == 1 {start = $2}
        {end = $2; frames++}
        END {
            running = 1000 * (end - start)
            printf "  %6d  %6d  %13d  %10.1f  %10d  %9.1f\n", effect, frames, bytes, running, waiting, running - waiting
        }'
done
tmux_ send-keys Escape
wait_for_exit
echo "  (frames and bytes include the redraw of the text window after the picture)"
echo

# --- Runs 3 and 4: under strace. -------------------------------------------
# strace stops the program at each traced call (and only there, with
# seccomp-bpf), so few calls are traced: the figures are close to the
# program's own, slightly above them.
if ! command -v strace >/dev/null; then
    echo "strace is not installed: start to first frame and key latency not measured"
    exit 0
fi
traced() { echo "strace -f --seccomp-bpf -o $work/trace -ttt -T -e trace=$1 -s 12 $program 'samples/*'"; }

# Start to first frame: from the program's execve to the start of its first
# write of a frame (the first synchronized-output bracket), in three runs.
starts=()
for run in 1 2 3; do
    start_pane "$(traced execve,write)" >/dev/null
    wait_for_show
    tmux_ send-keys Escape
    wait_for_exit
    starts+=("$(awk '$3 ~ /^execve\(/ && start == "" {start = $2}
        $3 ~ /^write\(/ && index($0, "\"\\33[?2026h") > 0 {printf "%.2f", 1000 * ($2 - start); exit}' "$work/trace")")
done
echo "Under strace:"
echo "  start to first frame: ${starts[*]} ms (three runs)"

# Key to frame: from the end of each read() of a key on the terminal to the
# start of the next write() there. Right and Left change the text colour,
# so every key redraws the window.
start_pane "$(traced execve,read,write)" >/dev/null
wait_for_show
for ((k = 0; k < latency_keys; k++)); do
    if ((k % 2 == 0)); then tmux_ send-keys Right; else tmux_ send-keys Left; fi
    sleep 0.25
done
tmux_ send-keys Escape
wait_for_exit
awk -v keys="$latency_keys" '
    # Lines: PID SECONDS CALL(ARGS) = RESULT <DURATION>
    function duration() { return substr($NF, 2, length($NF) - 2) + 0 }
    tty == "" && $3 ~ /^write\(/ && index($0, "\"\\33[?1049h") > 0 {tty = $3}
    tty != "" && $3 == tty && pending != "" {
        latency[n++] = 1000 * ($2 - pending)
        pending = ""
    }
    tty != "" && $3 == "read(" substr(tty, 7) && $(NF - 1) + 0 > 0 && reads < keys {
        pending = $2 + duration()
        reads++
    }
    END {
        if (n == 0) { print "  no key was followed by a frame"; exit }
        for (i = 1; i < n; i++) for (j = i; j > 0 && latency[j - 1] > latency[j]; j--) {
            t = latency[j]; latency[j] = latency[j - 1]; latency[j - 1] = t
        }
        printf "  key read to frame written: median %.3f ms, largest %.3f ms over %d keys\n",
            latency[int(n / 2)], latency[n - 1], n
    }' "$work/trace"

# --- Optional: mdp, the same idle, memory and start-up runs. ----------------
if [ "${MDP:-0}" = 1 ]; then
    if ! command -v mdp >/dev/null; then
        echo "mdp is not installed: no comparison"
        exit 0
    fi
    printf '%s\n' '# KORVEX measured beside mdp' '' 'A first slide of text.' '' '-------------------------------------------------' '' \
        '# Second' '' '* one' '* two' '' '-------------------------------------------------' '' '# Third' '' 'The end.' \
        >"$work/deck.md"
    echo
    echo "mdp $(dpkg-query -W -f='${Version}' mdp 2>/dev/null) in tmux 80 x 25 on a three-slide deck:"
    pid=$(start_pane "mdp $work/deck.md")
    sleep 2
    idle_row "$pid" "mdp, idle"
    echo "  peak RSS (VmHWM): $(status_field "$pid" VmHWM) KiB"
    tmux_ send-keys q
    wait_for_exit
    mdp_starts=()
    for run in 1 2 3; do
        start_pane "strace -f --seccomp-bpf -o $work/trace -ttt -T -e trace=execve,write -s 12 mdp $work/deck.md" >/dev/null
        sleep 2
        tmux_ send-keys q
        wait_for_exit
        mdp_starts+=("$(awk '$3 ~ /^execve\(/ && start == "" {start = $2}
            $3 ~ /^write\(1,/ && start != "" {printf "%.2f", 1000 * ($2 - start); exit}' "$work/trace")")
    done
    echo "  start to first frame (under strace): ${mdp_starts[*]} ms (three runs)"
fi
