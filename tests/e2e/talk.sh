#!/bin/bash
# Giving a talk, in tmux: a show shared (--share), a presenter and a mirror
# in panes of their own. The mirror waits for the show with a notice and
# joins when it starts; F6, PgDn and F10 pressed on the presenter reach the
# show and the mirror (their screens equal after each); the notes are on the
# presenter, never on the show, the mirror or the show's recording; a taller
# presenter shows the show in miniature too; a late
# mirror is at the show's place at once; a stopped mirror does not hold the
# show, and is in step again when it goes on; a garbage message closes only
# its connection; a name a live show holds is refused; another user cannot
# join (as nobody, when root); the show's end ends both followers with 0; a
# socket left by a killed show is taken over; with --serve, u on the
# presenter shows the audience's address as a QR code and as text.
# Usage: talk.sh <korvex binary> <repository directory>
set -u
korvex=$1
repository=$2
name=talk
source "$(dirname "$0")/lib/tmux.bash"

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket_file=$XDG_RUNTIME_DIR/korvex-talk.socket
mkdir "$work/show"
cp "$repository"/samples/*.DEB "$repository"/samples/*.DET "$work/show/"
printf 'Thank the zebra organisers\nsecond line of notes\n' >"$work/show/1title.den"
printf 'Palette notes: point at row 7\n' >"$work/show/2PALETTE.DEN"

pane() { tmux_ capture-pane -p -t "$1"; }
# The pane as a person sees it: each cell's character, its background, and its
# foreground where it shows (a blank's foreground is the renderer's choice).
pane_colours() {
    tmux_ capture-pane -p -e -t "$1" | python3 -c '
import re, sys
fg = bg = "d"  # capture-pane -e carries the colours on from line to line
for line in sys.stdin:
    cells = []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line.rstrip("\n")):
        if part.startswith("\x1b["):
            codes = part[2:-1].split(";") if part[2:-1] else ["0"]
            k = 0
            while k < len(codes):
                c = codes[k]
                if c == "0": fg = bg = "d"
                elif c in ("38", "48"):
                    value = ";".join(codes[k + 1:k + 3] if codes[k + 1] == "5" else codes[k + 1:k + 5])
                    k += 2 if codes[k + 1] == "5" else 4
                    if c == "38": fg = value
                    else: bg = value
                elif c == "39": fg = "d"
                elif c == "49": bg = "d"
                else: fg = fg + "+" + c if c not in fg.split("+") else fg
                k += 1
            continue
        for ch in part:
            cells.append(ch + "/" + (fg if ch not in " \u00a0" else "-") + "/" + bg)
    print(" ".join(cells))
'
}

# Waits (at most 10 s) until the session's pane shows the text.
wait_in() {
    for _ in $(seq 200); do
        pane "$1" | grep -qF -- "$2" && return 0
        sleep 0.05
    done
    fail "$1 never showed '$2':"$'\n'"$(pane "$1")"
}

# Waits (at most 10 s) until the mirror's screen is the show's, colours and all.
wait_equal() {
    local mirror=$1 what=$2
    for _ in $(seq 200); do
        [ "$(pane_colours show)" = "$(pane_colours "$mirror")" ] && return 0
        sleep 0.05
    done
    fail "$what: $mirror differs from the show:"$'\n'"$(diff <(pane_colours show) <(pane_colours "$mirror") | grep "^>" | head -c 700 | cat -v)"
}

# A session running korvex with the arguments; its exit code in $work/NAME.exit,
# its standard error in $work/NAME.err, its process id in $work/NAME.pid. Every
# screen is in 256 colours: each terminal's own answer could choose another mode.
start() {
    local session=$1
    shift
    rm -f "$work/$session.exit"
    printf '%q ' "$korvex" "$@" >"$work/$session.command"
    tmux_ new-session -d -s "$session" -x 80 -y 25 \
        "echo \$\$ >$work/$session.pid; exec bash -c 'bash -c \"exec \$(cat $work/$session.command)\" 2>$work/$session.err; echo \$? >$work/$session.exit; sleep 600'"
    tmux_ set -g status off
}

# --- The mirror first: it waits for the show with one line. --------------------
start mirror --follow=talk --colors=256
for _ in $(seq 100); do grep -q "waiting for the show talk" "$work/mirror.err" 2>/dev/null && break; sleep 0.1; done
grep -q "waiting for the show talk to start" "$work/mirror.err" || fail "no waiting notice: $(cat "$work/mirror.err")"

start show --share=talk --seed=3 --colors=256 --record="$work/show.cast" "$work/show"
wait_in show "Welcome to KORVEX"
wait_equal mirror "joining when the show starts"
[ "$(stat -c %a "$socket_file")" = 600 ] || fail "the socket is not mode 0600"

# --- The presenter: the place, the notes, the next document. ------------------
start presenter --presenter=talk --time=30
wait_in presenter "Document 1 of 3  1TITLE  page 1 of 1"
wait_in presenter "Thank the zebra organisers"
wait_in presenter "Next: 2PALETTE"
wait_in presenter "Left 0:29:"
for session in show mirror; do
    pane "$session" | grep -q zebra && fail "the notes are on the $session's screen"
done

# --- Keys on the presenter drive the show; the mirror follows. ----------------
# Each key's sign: F6 the next document, PgDn its second page, F10 its
# blinking cells (the picture asks for bright backgrounds).
for key in F6 PgDn F10; do
    tmux_ send-keys -t presenter "$key"
    case $key in
    F6) wait_in show "Sixteen background colours" ;;
    PgDn) wait_in presenter "Document 2 of 3  2PALETTE  page 2 of 2" ;;
    esac
    sleep 0.3 # the transition's end
    wait_equal mirror "after $key on the presenter"
done
wait_in presenter "Palette notes: point at row 7"
# A key of the presenter's own (] scrolls its notes) never reaches the show,
# where it would have no function.
tmux_ send-keys -t presenter ']'
sleep 0.5
pane show | grep -q "has no function" && fail "the presenter's own key reached the show"

# A presenter's terminal of 50 rows or more also shows the audience's screen
# in miniature: 13 rows of half blocks, two of the show's rows in each.
tmux_ resize-window -t presenter -x 80 -y 52
wait_in presenter "The audience's screen, in miniature:"
[ "$(pane presenter | grep -c '^▀\{80\}$')" = 13 ] || fail "no miniature of 13 rows:"$'\n'"$(pane presenter)"
tmux_ resize-window -t presenter -x 80 -y 25

# --- A late mirror is at the show's place at once. ----------------------------
start late --follow=talk --colors=256
wait_equal late "a late mirror"

# --- A mirror that stops reading does not hold the show. ----------------------
# The session's shell runs korvex as its one child.
late_pid=$(pgrep -P "$(cat "$work/late.pid")")
[ -n "$late_pid" ] || fail "no process of the late mirror"
kill -STOP "$late_pid"
for key in F5 F6 F5 F6 F5; do
    tmux_ send-keys -t show "$key"
    sleep 0.6
done
wait_in show "Welcome to KORVEX"
wait_equal mirror "the other mirror while one is stopped"
kill -CONT "$late_pid"
wait_equal late "a stopped mirror going on"

# --- A garbage message closes its connection only. ----------------------------
python3 - "$socket_file" <<'PY' || fail "a garbage message was not closed"
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(10)
s.connect(sys.argv[1])
s.sendall(b"GET / HTTP/1.1\r\n\r\n")
sys.exit(0 if s.recv(100) == b"" else 1)
PY
tmux_ send-keys -t presenter PgDn
sleep 0.3
wait_equal mirror "after a garbage message"

# --- A name a live show holds is refused. -------------------------------------
"$korvex" --share=talk "$work/show" >/dev/null 2>"$work/taken.err"
code=$?
[ "$code" = 2 ] || fail "a taken name gave exit $code"
grep -q "a show named talk runs already" "$work/taken.err" || fail "taken name: $(cat "$work/taken.err")"

# --- Another user cannot join. -------------------------------------------------
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null; then
    chmod 711 "$work" # nobody may pass through to the runtime directory, no further
    runuser -u nobody -- env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" "$korvex" --follow=talk \
        </dev/null >/dev/null 2>"$work/nobody.err"
    code=$?
    # 2 when korvex runs and refuses the directory; any failure, where nobody
    # cannot even run it from here, keeps the show to its user all the same.
    [ "$code" != 0 ] || fail "nobody joined the show: $(cat "$work/nobody.err")"
    runuser -u nobody -- python3 -c "
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    s.connect(sys.argv[1])
except PermissionError:
    sys.exit(0)
sys.exit(1)" "$socket_file" || fail "nobody could connect to the show's socket"
    chmod 700 "$work"
else
    echo "$name: skipping the other user's join: it needs root and runuser"
fi

# --- The show's end ends both. ------------------------------------------------
tmux_ send-keys -t show Escape
for session in mirror presenter late; do
    wait_for_file "$work/$session.exit"
    [ "$(cat "$work/$session.exit")" = 0 ] || fail "$session ended with $(cat "$work/$session.exit")"
    grep -q "the show talk has ended" "$work/$session.err" || fail "$session: $(cat "$work/$session.err")"
done
[ -e "$socket_file" ] && fail "the socket is left after the show"
grep -q zebra "$work/show.cast" && fail "the notes are in the show's recording"

# --- A socket left by a killed show is taken over. -----------------------------
python3 -c "
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])" "$socket_file"
[ -S "$socket_file" ] || fail "no stale socket made"
tmux_ kill-session -t show
start show --share=talk --seed=3 --colors=256 "$work/show"
wait_in show "Welcome to KORVEX"
tmux_ kill-session -t mirror
start mirror --follow=talk --colors=256
wait_equal mirror "a show on a stale socket"
tmux_ send-keys -t mirror Escape
wait_for_file "$work/mirror.exit"
[ "$(cat "$work/mirror.exit")" = 1 ] || fail "Esc on the mirror gave $(cat "$work/mirror.exit")"
wait_in show "Welcome to KORVEX" # the show goes on
tmux_ send-keys -t show Escape
wait_for_file "$work/show.exit"

# --- With an audience in their browsers, u shows the page's address. -----------
# As a QR code, black on white: its three finder patterns' top edges on two
# rows (▀ over the light zone), the address as text below; u again, the notes.
# The page needs the browser player, built where emscripten is installed.
if [ -e "$(dirname "$korvex")/korvex-player.html" ]; then
    tmux_ kill-session -t show
    start show --share=talk --serve=127.0.0.1:0 --colors=256 "$work/show"
    wait_in show "Welcome to KORVEX"
    url=$(sed -n 's/^korvex: the audience.s page is at \(http[^ ]*\)$/\1/p' "$work/show.err")
    [ -n "$url" ] || fail "no address from --serve: $(cat "$work/show.err")"
    tmux_ kill-session -t presenter
    start presenter --presenter=talk --colors=256
    wait_in presenter "u address  q leaves"
    tmux_ send-keys -t presenter u
    wait_in presenter "The audience's page: scan the code"
    wait_in presenter "$url"
    [ "$(pane presenter | grep -c '█▀▀▀▀▀█')" = 2 ] && [ "$(pane presenter | grep -c '█▀▀▀▀▀█.*█▀▀▀▀▀█')" = 1 ] ||
        fail "no QR code's finder patterns:"$'\n'"$(pane presenter)"
    pane_colours presenter | grep -q '█/5;16/5;231' || fail "the code is not black on white"
    pane presenter | grep -q zebra && fail "the notes under the code"
    tmux_ send-keys -t presenter u
    wait_in presenter "Thank the zebra organisers"
    tmux_ send-keys -t show Escape
    wait_for_file "$work/show.exit"
else
    echo "$name: skipping the presenter's QR code: no browser player beside $korvex for --serve"
fi
echo "$name: ok"
