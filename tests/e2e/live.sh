#!/bin/bash
# Live authoring on a real terminal (tmux): the sample deck shown with
# --deck --watch; an editor's save of its text (by rename) and of its art
# appear where they were, a save that does not convert shows the notice on
# the bottom row until a key, a write in place shows too; a watched pattern
# takes a document added. Nothing is written beside the deck.
# Usage: live.sh <korvex binary> <repository directory>
set -u
korvex=$1
repository=$2
name=live
source "$(dirname "$0")/lib/tmux.bash"

command -v tmux >/dev/null || fail "tmux is not installed"
cp -r "$repository/samples/deck" "$work/deck"
rm -rf "$work/deck/show"
deck=$work/deck/deck.txt

# The row (from 1) of the pane that shows the text, or nothing.
row_of() { tmux_ capture-pane -p | grep -nF -- "$1" | head -1 | cut -d: -f1; }

# Waits (at most 10 s) until the pane no longer shows the text.
wait_for_gone() {
    for _ in $(seq 200); do
        tmux_ capture-pane -p | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    fail "the screen still shows '$1'"
}

cat >"$work/run.sh" <<RUN
"$korvex" --seed=7 --watch "\$@"
echo "exit=\$?" >"$work/exit"
echo "RUN DONE"
sleep 600
RUN

new_server deck
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh --deck=$deck"
wait_for "A presentation made with korvex-convert."
before=$(row_of "A presentation made with korvex-convert.")

# The text saved by rename (sed -i writes a new file and renames it).
sed -i 's/A presentation made with korvex-convert./A LIVE EDIT, shown at once./' "$deck"
wait_for "A LIVE EDIT, shown at once."
[ "$(row_of "A LIVE EDIT, shown at once.")" = "$before" ] || fail "the edited line moved from row $before"

# The art saved by rename: its first row's shades become full blocks.
python3 - "$work/deck/art/title.ans" <<'PY'
import os, sys
art = open(sys.argv[1], 'rb').read()
open(sys.argv[1] + '.new', 'wb').write(art.replace(b'\xb1', b'\xdb'))
os.rename(sys.argv[1] + '.new', sys.argv[1])
PY
wait_for "▓█▓█░░█▓█▓█"
wait_for "A LIVE EDIT, shown at once."

# A save that does not convert: the last good show stays, the notice names
# the deck's line and the reason until a key takes it away.
cp "$deck" "$work/good.txt"
sed -i '1s/$/ colour=3/' "$deck"
wait_for "deck.txt: line 1: \"colour=3\""
[ "$(row_of 'line 1: "colour=3"')" = 25 ] || fail "the notice is not on the bottom row"
wait_for "A LIVE EDIT, shown at once."
tmux_ send-keys Down
wait_for_gone "colour=3"

# A write in place of the good deck, with the next document's text changed.
sed 's/Bright backgrounds are on/BRIGHT BACKGROUNDS ARE ON/' "$work/good.txt" >"$deck"
tmux_ send-keys F6
wait_for "BRIGHT BACKGROUNDS ARE ON"
tmux_ send-keys Escape
wait_for "RUN DONE"
[ "$(cat "$work/exit")" = "exit=1" ] || fail "Esc gave $(cat "$work/exit")"
[ "$(ls "$work/deck")" = "$(printf 'art\ndeck.txt')" ] || fail "written beside the deck: $(ls "$work/deck")"
tmux_ kill-server

# A watched pattern: a document added while the first is shown joins the show.
# The same save changes the document shown, so that the screen tells when it
# has been read.
mkdir "$work/show"
cp "$repository/samples/deck/show/01TITLE.DEB" "$repository/samples/deck/show/01TITLE.DET" "$work/show/"
new_server pattern
tmux_ new-session -d -x 80 -y 25 "bash $work/run.sh $work/show"
wait_for "A presentation made with korvex-convert."
cp "$repository/samples/deck/show/03NIGHT.DEB" "$repository/samples/deck/show/03NIGHT.DET" "$work/show/"
sed -i 's/A presentation made/A PRESENTATION MADE/' "$work/show/01TITLE.DET"
wait_for "A PRESENTATION MADE with korvex-convert."
tmux_ send-keys F6
wait_for "Esc leaves the show; F5 and F6 move between documents."
tmux_ send-keys Escape
wait_for "RUN DONE"
echo "$name: ok"
