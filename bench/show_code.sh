#!/bin/bash
# Writes cmake/show_code.ld, the list of the code a plain show runs, which
# korvex's Release build links first (cmake/show_code.cmake): the sample
# show (as rss_measure.sh runs it) under callgrind in a private tmux
# server's 80 x 25 pane, with the reader's keys besides (scrolling,
# auto-scroll and its speeds, the text colours, blink or bright, the help
# box, the documents back and forth); then bench/show_code.py turns the
# routines seen run into the input sections of the program's link map
# (KORVEX.map, which the Release build writes beside it). Run it when
# tests/show_code says the list is stale, or after new code joins the
# show's path, then build again.
# Usage: bash bench/show_code.sh [KORVEX]    (default: build/release/korvex)
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
korvex=$(realpath "${1:-$repo/build/release/korvex}") || exit 2
[ -x "$korvex" ] && [ -f "$korvex.map" ] || {
    echo "show_code: no program with its link map at $korvex (build the Release build first)" >&2
    exit 2
}
command -v valgrind >/dev/null || {
    echo "show_code: valgrind is not installed (make deps)" >&2
    exit 2
}
work=$(mktemp -d)
socket=korvex-show-code-$$
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

# Each key, then time for what it starts: under callgrind the program runs
# some fifty times slower than on its own.
press() {
    tmux_ send-keys "$1"
    sleep "${2:-1}"
}

tmux_ new-session -d -x 80 -y 25 -c "$repo" \
    "exec valgrind --tool=callgrind --demangle=no --callgrind-out-file=$work/callgrind.out \
     $korvex --seed=22 --colors=truecolor 'samples/*'"
for _ in $(seq 3000); do
    [ "$(tmux_ display -p '#{alternate_on}' 2>/dev/null)" = 1 ] && break
    sleep 0.01
done
echo "show_code: the show runs under callgrind; about two minutes" >&2
sleep 8
for _ in 1 2 3 4 5 6; do
    press F7 1
    press F7 6
done
press F6 8
press F6 8
press F9 3
for key in + + - '*' F9 Down Down Up NPage PPage End Home Right Left Space F10 F10; do
    press "$key" 2
done
press F1 2
press Space 2
press F5 8
press Escape 2
for _ in $(seq 100); do
    [ -s "$work/callgrind.out" ] && ! tmux_ has-session 2>/dev/null && break
    sleep 0.2
done
[ -s "$work/callgrind.out" ] || {
    echo "show_code: callgrind wrote nothing" >&2
    exit 1
}
python3 "$repo/bench/show_code.py" "$work/callgrind.out" "$korvex" "$korvex.map" >"$work/show_code.ld" || exit 1
mv "$work/show_code.ld" "$repo/cmake/show_code.ld"
echo "show_code: cmake/show_code.ld names $(grep -c '^\*' "$repo/cmake/show_code.ld") sections" >&2
