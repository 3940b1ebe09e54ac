#!/bin/bash
# Hostile inputs on a real terminal (tmux): odd files, lying texts, strange
# patterns and names, a broken environment, tiny and huge terminals,
# signals, pastes, malformed escape sequences, and outputs that are no
# regular file (devices, FIFOs, links, standard output, a full disk under a
# deck) for the exports and korvex-convert. Each case of the table
# runs in its own tmux server and checks the exit code, the message, and
# that the terminal is left as found: the same stty modes, the alternate
# screen left, the cursor shown, the keypad in normal mode, colours reset.
# Usage: hostile.sh <korvex binary> <repository directory> [case...]
set -u
korvex=$(realpath "$1")
# korvex-convert, beside korvex in the build tree: rows whose arguments
# start with "korvex-convert" run it instead.
export convert=${korvex%/*}/korvex-convert
only=("${@:3}")
name=hostile
source "$(dirname "$0")/lib/tmux.bash"

for tool in tmux mkfifo truncate prlimit; do command -v $tool >/dev/null || fail "$tool is not installed"; done

# The cases, one a line, in groups:
#   case | pending | size | setup | environment | arguments | action | exit | message
# pending: "-", or why the row is skipped for now (a fault being mended
#   elsewhere; write "-" once it is; HOSTILE_PENDING=run runs them all the
#   same). root: skipped when run as root; needs-root: skipped otherwise.
# setup: bash run in the case's directory before the run (`deck` makes
#   D/SHOW.DEB and D/SHOW.DET).
# environment: arguments of env(1) for the program (a command such as
#   prlimit runs the program in turn).
# arguments: the command line, as bash text; "korvex-convert ..." runs
#   korvex-convert instead of korvex.
# action: esc (the picture, then Esc), none (it ends by itself),
#   keys:K... (the picture, tmux keys one by one, then Esc), sig:NAME (the
#   picture, then the signal), winch, paste, junk.
# message: "-" (nothing on standard error), err:TEXT (a line of standard
#   error holds TEXT), screen:TEXT (the terminal shows TEXT afterwards),
#   rec:TEXT (the recording, to the file `rec`, shows TEXT at some time),
#   check:BASH (run in the case's directory afterwards, it must succeed;
#   `eventually BASH` waits up to 5 s for it).
# shellcheck disable=SC2016
cases=(
    # Screen images: short, empty, huge, not a file, unreadable.
    'deb-short|-|80x25|deck; truncate -s 100 D/SHOW.DEB|-|D/*|none|0|err:D/SHOW.DEB: shorter than a screen image (4007 bytes)'
    'deb-empty|-|80x25|deck; : >D/SHOW.DEB|-|D/*|none|0|err:D/SHOW.DEB: shorter than a screen image (4007 bytes)'
    'deb-huge|-|80x25|deck; truncate -s 200M D/SHOW.DEB|-|D/*|esc|1|-'
    'deb-fifo|-|80x25|mkdir D; mkfifo D/SHOW.DEB|-|D/*|none|4|screen:Error: No file(s) found'
    'deb-directory|-|80x25|mkdir -p D/SHOW.DEB|-|D/*|none|4|screen:Error: No file(s) found'
    'deb-unreadable|root|80x25|deck; chmod 000 D/SHOW.DEB|-|D/*|none|0|err:D/SHOW.DEB: Permission denied'
    # Texts: headers that lie or break, long texts, odd bytes.
    'det-fifo|-|80x25|deck; rm D/SHOW.DET; mkfifo D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: not a regular file'
    'det-directory|-|80x25|deck; rm D/SHOW.DET; mkdir D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: not a regular file'
    'det-missing|-|80x25|deck; rm D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: No such file or directory'
    'det-six-numbers|-|80x25|deck; printf "5,40,3,10,31,0\r\nHOSTILE TEXT\r\n" >D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: the header line needs seven numbers'
    'det-blanks|-|80x25|deck; printf "5 40 3 10 31 0 0\r\nHOSTILE TEXT\r\n" >D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: the header line needs seven numbers'
    'det-number-too-big|-|80x25|deck; printf "5,99999,3,10,31,0,0\r\nHOSTILE TEXT\r\n" >D/SHOW.DET|-|D/*|none|0|err:D/SHOW.DET: header number 2 is outside -32768 to 32767'
    'det-lying-header|-|80x25|deck; printf "5000,32767,3,-900,31,1,0\r\nHOSTILE TEXT\r\n" >D/SHOW.DET|-|D/*|keys:End PageUp Down|1|-'
    'det-4500-rows|-|80x25|deck; { printf "5,40,3,10,31,0,0\r\nHOSTILE TEXT\r\n"; for i in {1..4500}; do printf "row %d\r\n" $i; done; } >D/SHOW.DET|-|D/*|keys:End F9|1|err:D/SHOW.DET: 4501 lines and a text shows at most 4000: the last 501 left out'
    'det-1mb-line|-|80x25|deck; { printf "5,40,3,10,31,0,0\r\nHOSTILE TEXT\r\n"; repeat x 1048576; printf "\r\n"; } >D/SHOW.DET|-|D/*|keys:End PageUp|1|err:D/SHOW.DET: 13109 lines and a text shows at most 4000: the last 9109 left out'
    'det-nul-eof-cr|-|80x25|deck; printf "5,40,3,10,31,0,0\r\nHOSTILE TEXT\r\nA\0B\rC\r\x1aafter the end\r\n" >D/SHOW.DET|-|D/*|keys:Down|1|-'
    'det-cr-only|-|80x25|deck; printf "5,40,3,10,31,0,0\rHOSTILE TEXT\rsecond\rthird\r" >D/SHOW.DET|-|D/*|esc|1|-'
    # Patterns: huge, many, matching thousands of files; names that would drive the terminal.
    'pattern-huge|-|80x25|deck|-|"$(repeat A 100000)"|none|4|screen:Error: No file(s) found'
    'patterns-5000|-|80x25|deck|-|$(printf "P%d " {1..5000})|none|2|err:too many patterns'
    'wildcards-3000-files|-|80x25|deck; touch D/Z{0001..3000}.DEB|-|"D/*" "D/Z1*" "D/?0*"|esc|1|err:5000 screen images match and a show holds at most 60: 4940 left out'
    'name-escape-bell|-|80x25|deck; : >D/$'"'"'\e]0;owned\a'"'"'.DEB|-|D/*|none|0|err:$'"'"'D/\033]0;owned\a.DEB'"'"': shorter than a screen image (4007 bytes)'
    'name-newline|-|80x25|mkdir D; : >D/$'"'"'a\nkorvex: forged'"'"'.DEB|-|D/*|none|0|err:$'"'"'D/a\nkorvex: forged.DEB'"'"': shorter than a screen image (4007 bytes)'
    'name-invalid-utf8|-|80x25|mkdir D; : >D/$'"'"'\xff\xc3'"'"'.DEB|-|D/*|none|0|err:$'"'"'D/\377\303.DEB'"'"': shorter than a screen image (4007 bytes)'
    # The environment: terminal types, shells, printers, full disks.
    'term-dumb|-|80x25|deck|TERM=dumb|D/*|esc|1|-'
    'term-unknown|-|80x25|deck|TERM=no-such-terminal-type|D/*|esc|1|-'
    'term-unset|-|80x25|deck|-u TERM|D/*|esc|1|-'
    'shell-missing|-|80x25|deck|-u COMSPEC -u SHELL|--seed=1 --record=rec D/*|keys:F2|1|rec:unsucessful'
    'shell-directory|-|80x25|deck|COMSPEC=/tmp SHELL=/tmp|--seed=1 --record=rec D/*|keys:F2|1|rec:unsucessful'
    'shell-fails|-|80x25|deck|COMSPEC=/bin/false|D/*|keys:F2|1|-'
    'printer-directory|-|80x25|deck|KORVEX_PRINTER=/tmp|D/*|keys:F8|1|err:the listing could not be printed'
    'printer-full|-|80x25|deck|KORVEX_PRINTER=/dev/full|D/*|keys:F8|1|err:the listing could not be printed'
    'stdout-full|-|80x25|deck|-|D/* >/dev/full|esc|1|-'
    'record-full|-|80x25|deck|-|--record=/dev/full D/*|esc|1|err:/dev/full'
    'record-reader-gone|-|80x25|deck; mkfifo rec; (head -c 1 rec >/dev/null &)|-|--record=rec D/*|esc|1|err:rec'
    # Outputs that are no regular file: written into, never replaced; "-" is
    # standard output, refused on the terminal; a link is written through.
    'gif-device-null|needs-root|80x25|deck; mknod null c 1 3|-|--gif=null D/*|none|0|check:[ -c null ] && [ ! -s err ]'
    'gif-device-full|needs-root|80x25|deck; mknod full c 1 7|-|--gif=full D/*|none|2|check:[ -c full ] && grep -qF "cannot write full: No space left on device" err'
    'cast-device-full|needs-root|80x25|deck; mknod full c 1 7|-|--cast=full D/*|none|2|check:[ -c full ] && grep -qF "cannot write full: No space left on device" err'
    'record-dash-terminal|-|80x25|deck|-|--record=- D/*|none|2|err:cannot record to -: standard output is a terminal'
    'record-dash-redirected|-|80x25|deck|-|--record=- D/* >rec|sig:TERM|143|check:head -1 rec | grep -qF "\"version\": 2" && [ "$(grep -vc "^\[" rec)" = 1 ] && [ "$(wc -l <rec)" -ge 2 ]'
    'record-device-null|needs-root|80x25|deck; mknod null c 1 3|-|--record=null D/*|esc|1|check:[ -c null ] && [ ! -s err ]'
    'convert-onto-device|needs-root|80x25|mknod dev.DEB c 1 3; printf "\033[44mArt" >art.ans|-|korvex-convert art.ans dev.DEB|none|0|check:[ -c dev.DEB ] && [ -z "$(ls -A | grep korvex)" ] && [ ! -s err ]'
    'gif-fifo|-|80x25|deck; mkfifo out.gif; (cat out.gif >got &)|-|--gif=out.gif D/*|none|0|check:[ -p out.gif ] && eventually "head -c 6 got | grep -q GIF89a"'
    'cast-dash-terminal|-|80x25|deck|-|--cast=- D/*|none|2|err:cannot write -: standard output is a terminal'
    'gif-dash-terminal|-|80x25|deck|-|--gif=- D/*|none|2|err:cannot write -: standard output is a terminal'
    'gif-dash-redirected|-|80x25|deck|-|--gif=- D/* >got|none|0|check:head -c 6 got | grep -q GIF89a && [ ! -s err ]'
    'pdf-device-full|needs-root|80x25|deck; mknod full c 1 7|-|--pdf=full D/*|none|2|check:[ -c full ] && grep -qF "cannot write full: No space left on device" err'
    'pdf-fifo|-|80x25|deck; mkfifo out.pdf; (cat out.pdf >got &)|-|--pdf=out.pdf D/*|none|0|check:[ -p out.pdf ] && eventually "head -c 5 got | grep -q %PDF-"'
    'pdf-dash-terminal|-|80x25|deck|-|--pdf=- D/*|none|2|err:cannot write -: standard output is a terminal'
    'pdf-dash-redirected|-|80x25|deck|-|--pdf=- D/* >got|none|0|check:head -c 5 got | grep -q %PDF- && [ ! -s err ]'
    # --art: a hostile pack (a member climbing out, one a thousand times dense), a file
    # named like a pack that is none, nothing that matches.
    'art-pack-hostile|-|80x25|python3 -c "import zipfile; z = zipfile.ZipFile(\"P.zip\", \"w\", zipfile.ZIP_DEFLATED); z.writestr(\"../x.ans\", \"HOSTILE IMAGE\"); z.writestr(\"bomb.ans\", b\" \" * 2097152); z.writestr(\"a.ans\", \"A\"); z.close()"|-|--art P.zip|esc|1|check:[ ! -e ../x.ans ] && [ ! -e x.ans ] && grep -qF "P.zip: bomb.ans: unpacks to more than 100 times its packed size: skipped" err'
    'art-fake-pack|-|80x25|printf "not a pack" >F.zip; printf "\033[44mHOSTILE IMAGE" >A.ans|-|--art F.zip A.ans|esc|1|err:F.zip: not a pack that can be read: Unrecognized archive format'
    'art-no-match|-|80x25|:|-|--art nothing.ans|none|4|screen:Error: No file(s) found'
    'convert-dash-terminal|-|80x25|printf "\033[44mArt" >art.ans|-|korvex-convert art.ans -|none|1|err:standard output is a terminal'
    'gif-link-written-through|-|80x25|deck; mkdir real; echo old >real/show.gif; ln -s real/show.gif link.gif|-|--gif=link.gif D/*|none|0|check:[ -L link.gif ] && head -c 6 real/show.gif | grep -q GIF89a && [ "$(ls -A real)" = show.gif ]'
    'gif-link-to-terminal|-|80x25|deck; ln -s /dev/stdout out.gif|-|--gif=out.gif D/*|none|2|check:[ -L out.gif ] && grep -qF "cannot write out.gif: it is a terminal" err'
    'gif-link-to-nothing|-|80x25|deck; ln -s nowhere/show.gif out.gif|-|--gif=out.gif D/*|none|2|check:[ -L out.gif ] && [ ! -e nowhere ] && grep -qF "a symbolic link to a file that does not exist" err'
    # Decks: a full disk (a file-size limit) half-way, into a new folder and
    # over an older show; stale documents; art that is a FIFO; a name with blanks.
    'deck-full-disk|-|80x25|long_deck|prlimit --fsize=8192|korvex-convert deck.txt show|none|1|check:[ ! -e show ] && grep -qF "show/03ART.DET: cannot be written: File too large" err'
    'deck-full-disk-over-show|-|80x25|long_deck; "$convert" old.txt show; show_state >before|prlimit --fsize=8192|korvex-convert deck.txt show|none|1|check:show_state | cmp -s - before && grep -qF "cannot be written: File too large" err'
    'deck-stale-documents|-|80x25|long_deck; mkdir show; : >show/OLD.DEB|-|korvex-convert old.txt show|none|1|check:[ "$(ls show)" = OLD.DEB ] && grep -qF "show: it holds OLD.DEB that this deck does not write" err'
    'deck-stale-replaced|-|80x25|long_deck; mkdir show; : >show/OLD.DEB; : >show/keep.txt|-|korvex-convert --replace old.txt show|none|0|check:[ "$(ls show | tr "\n" " ")" = "01ART.DEB 01ART.DET 02ART.DEB 02ART.DET 03ART.DEB 03ART.DET keep.txt " ]'
    'deck-art-fifo|-|80x25|mkfifo pipe.ans; printf "=== pipe.ans\nText\n" >deck.txt|-|korvex-convert deck.txt show|none|1|check:[ ! -e show ] && grep -qF "pipe.ans: cannot be read: it is a named pipe (FIFO), not a regular file" err'
    'deck-art-blanks|-|80x25|printf "\033[44mArt" >"my art.ans"; printf "=== \"my art.ans\" bright\nText\n" >deck.txt|-|korvex-convert deck.txt show|none|0|check:[ -f show/01MYART.DEB ] && [ -f show/01MYART.DET ]'
    'deck-art-blanks-unquoted|-|80x25|printf "=== my art.ans\nText\n" >deck.txt|-|korvex-convert deck.txt show|none|1|err:an art file name with blanks goes in double quotes: === "my art.ans"'
    # Terminal sizes, smaller and larger than the screen.
    'size-1x1|-|1x1|deck|-|D/*|esc|1|-'
    'size-20x5|-|20x5|deck|-|D/*|esc|1|-'
    'size-79x25|-|79x25|deck|-|D/*|esc|1|-'
    'size-300x100|-|300x100|deck|-|D/*|esc|1|-'
    # Signals.
    'sigint|-|80x25|deck|-|D/*|sig:INT|130|-'
    'sigterm|-|80x25|deck|-|D/*|sig:TERM|143|-'
    'sighup|-|80x25|deck|-|D/*|sig:HUP|129|-'
    'sigquit|-|80x25|deck|-|D/*|sig:QUIT|131|-'
    'sigpipe|-|80x25|deck|-|D/*|sig:PIPE|141|-'
    'sigwinch-storm|-|80x25|deck|-|D/*|winch|1|-'
    # Input: a huge paste, malformed escape sequences.
    'paste-100000|-|80x25|deck|-|D/*|paste|1|-'
    'escape-junk|-|80x25|deck|-|D/*|junk|1|-'
    'escape-junk-xterm|-|80x25|deck|TERM=xterm-256color|D/*|junk|1|-'
)

# A screen image: row 1 says HOSTILE IMAGE, the rest blank, white on blue.
make_image "$work/image" "HOSTILE IMAGE " $'\x1f' $'\x1f'
export image=$work/image

# Prints CHAR COUNT times.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
export -f repeat

deck() {
    mkdir -p D
    cat "$image" >D/SHOW.DEB
    printf '5,40,3,10,31,0,0\r\nHOSTILE TEXT\r\nsecond line\r\n' >D/SHOW.DET
}
export -f deck

# Two decks of three documents on art.ans: old.txt short, deck.txt with a
# third text of some 12 KiB, past a file-size limit of 8 KiB.
long_deck() {
    printf '\033[44m\033[2JArt' >art.ans
    printf '=== art.ans\nold one\n=== art.ans\nold two\n=== art.ans\nold three\n' >old.txt
    { printf '=== art.ans\nnew one\n=== art.ans\nnew two\n=== art.ans\n'; for _ in {1..200}; do printf '%058d\n' 0; done; } >deck.txt
}
export -f long_deck

# What the folder show holds: every name, hidden ones too, and every byte.
show_state() { (cd show && ls -A && cat -- *); }
export -f show_state

# Runs BASH until it succeeds, for at most 5 s.
eventually() {
    for _ in $(seq 50); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Bytes no terminal should send: CSI u with an
# empty first number, overlong numbers, a cut SS3, a mouse report with no
# mouse, an unterminated OSC, invalid UTF-8, a one-byte CSI with an
# intermediate after an OSC string or after xterm's mouse key, xterm's
# form of a key with modifiers without its character, CSI ~ without a
# number after a CSI 27 (behind runs of Esc, as the fuzzer found it).
junk_sequences=(
    '1b 5b 3b 75'
    '1b 5b 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 41'
    '1b 4f'
    '1b 5b 3c 30 3b 30 3b 30 4d'
    '1b 5d 30 3b 78 78 78'
    'ff fe c3 28 e2 82'
    '1b 5b 31 3b 32 3b 33 3b 34 3b 35 3b 36 3b 37 3b 38 3b 39 3b 31 30 7e'
    '1b 1b 1b 5b'
    '9b 41'
    '9d f1 9c 9b 22 50'
    '1b 5b 3c 00 00 00 1b 5b 24 42'
    '1b 5b 32 37 3b 35 3b 3b 39 37 7e'
    "$(repeat E 26 | sed 's/E/1b /g')9b 32 37 5d $(repeat E 26 | sed 's/E/1b /g')9b 7e"
)

# Waits until the program shows its full screen (and, on a terminal large
# enough, the picture and the text).
wait_for_show() {
    local size=$1
    for _ in $(seq 200); do
        [ "$(tmux_ display -p '#{alternate_on}')" = 1 ] && break
        sleep 0.05
    done
    [ "$(tmux_ display -p "#{alternate_on}")" = 1 ] || fail "the full screen never came; exit $(cat "$dir/exit" 2>/dev/null), stderr: $(cat -v "$dir/err")"
    if [ "${size%x*}" -ge 80 ] && [ "${size#*x}" -ge 25 ]; then
        wait_for "HOSTILE IMAGE"
    else
        sleep 0.3
    fi
}

# Sends Esc until the run has ended (a paste may still fill the keyboard
# buffer for a while), at most 20 s.
escape_until_done() {
    for _ in $(seq 80); do
        [ -s "$dir/exit" ] && return 0
        kill -0 "$(cat "$dir/pid")" 2>/dev/null && tmux_ send-keys Escape
        sleep 0.25
    done
    fail "Esc did not end the run"
}

run_action() {
    local action=$1 size=$2
    case $action in
    none) ;;
    esc)
        wait_for_show "$size"
        escape_until_done
        ;;
    keys:*)
        wait_for_show "$size"
        for key in ${action#keys:}; do
            tmux_ send-keys "$key"
            sleep 0.3
        done
        # After F2 the shell may still be starting; Esc reaches the viewer once it is back.
        escape_until_done
        ;;
    sig:*)
        wait_for_show "$size"
        kill -"${action#sig:}" "$(cat "$dir/pid")"
        ;;
    winch)
        wait_for_show "$size"
        local pid
        pid=$(cat "$dir/pid")
        for _ in $(seq 500); do kill -WINCH "$pid"; done
        tmux_ resize-window -x 100 -y 30
        tmux_ resize-window -x 80 -y 25
        wait_for "HOSTILE TEXT"
        escape_until_done
        ;;
    paste)
        wait_for_show "$size"
        head -c 100000 /dev/zero | tr '\0' a >"$dir/paste"
        tmux_ load-buffer "$dir/paste"
        tmux_ paste-buffer
        escape_until_done
        ;;
    junk)
        wait_for_show "$size"
        for bytes in "${junk_sequences[@]}"; do
            # shellcheck disable=SC2086
            tmux_ send-keys -H $bytes
            sleep 0.05
        done
        wait_for "HOSTILE TEXT"
        escape_until_done
        ;;
    *) fail "unknown action $action" ;;
    esac
}

# One case in its own tmux server and directory.
run_case() {
    local number=$1 row=$2
    IFS='|' read -r case pending size setup environment arguments action code message <<<"$row"
    name="hostile[$case]"
    dir=$work/case-$number
    mkdir -p "$dir"
    if [ "$pending" = root ]; then
        if [ "$(id -u)" = 0 ]; then
            echo "$name: SKIPPED: root reads every file, so an unreadable file cannot be made"
            return 0
        fi
    elif [ "$pending" = needs-root ]; then
        if [ "$(id -u)" != 0 ]; then
            echo "$name: SKIPPED: making a device node needs root"
            return 0
        fi
    elif [ "$pending" != - ] && [ "${HOSTILE_PENDING:-}" != run ]; then
        echo "$name: SKIPPED (pending): $pending"
        return 0
    fi
    (cd "$dir" && eval "$setup") || fail "the setup failed"
    [ "$environment" = - ] && environment=
    local program=$korvex
    if [[ $arguments == korvex-convert\ * ]]; then
        program=$convert
        arguments=${arguments#korvex-convert }
    fi
    cat >"$dir/run.sh" <<RUN
cd "$dir"
stty -g >stty.before
bash -c 'echo \$\$ >pid; exec env $environment "$program" $arguments 2>err'
echo \$? >exit
stty -g >stty.after
printf 'CASE-DONE\n'
sleep 600
RUN
    new_server "$number"
    tmux_ new-session -d -x "${size%x*}" -y "${size#*x}" "bash $dir/run.sh"
    run_action "$action" "$size"
    wait_for_file "$dir/exit"
    tmux_ resize-window -x 120 -y 40
    wait_for CASE-DONE

    [ "$(cat "$dir/exit")" = "$code" ] || fail "the exit code is $(cat "$dir/exit"), not $code; stderr: $(cat -v "$dir/err")"
    case $message in
    -) [ -s "$dir/err" ] && fail "standard error is not empty: $(cat -v "$dir/err")" ;;
    err:*) grep -qF -- "${message#err:}" "$dir/err" || fail "standard error does not say '${message#err:}': $(cat -v "$dir/err")" ;;
    rec:*) grep -qF -- "${message#rec:}" "$dir/rec" || fail "the recording never showed '${message#rec:}'" ;;
    screen:*) tmux_ capture-pane -p -S -100 | grep -qF -- "${message#screen:}" || fail "the terminal never showed '${message#screen:}'" ;;
    check:*) (cd "$dir" && eval "${message#check:}") || fail "the check failed: ${message#check:}; stderr: $(cat -v "$dir/err")" ;;
    esac
    # No raw control byte of a name may reach the terminal through a message.
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$dir/err" && fail "standard error holds control bytes: $(cat -v "$dir/err")"

    cmp -s "$dir/stty.before" "$dir/stty.after" || fail "the terminal modes changed: $(cat "$dir/stty.before") to $(cat "$dir/stty.after")"
    local state
    state=$(tmux_ display -p '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}')
    [ "$state" = "0 1 0 0" ] || fail "the terminal is left with alternate screen, cursor, keypad, cursor keys = $state, not 0 1 0 0"
    # The line printed after the run carries no colour or attribute of the
    # program's: at most the default colours set again.
    local after
    after=$(tmux_ capture-pane -e -p | grep -F CASE-DONE)
    local reset=$'^(.*)\e\\[((0|39|49);?)*m(.*)$'
    while [[ $after =~ $reset ]]; do after=${BASH_REMATCH[1]}${BASH_REMATCH[4]}; done
    # An Esc sent just as the program ended is echoed by the terminal as ^[.
    after=${after//^[/}
    [ "$after" = CASE-DONE ] || fail "colours were not reset: $(tmux_ capture-pane -e -p | grep -F CASE-DONE | od -An -c)"
    tmux_ kill-server
    echo "$name: ok"
}

# The cases at once, eight at a time; each reports ok, SKIPPED or FAIL.
results=$work/results
mkdir -p "$results"
started=0
for number in "${!cases[@]}"; do
    row=${cases[$number]}
    if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" ${row%%|*} "* ]]; then continue; fi
    (run_case "$number" "$row") >"$results/$number" 2>&1 &
    started=$((started + 1))
    while [ "$(jobs -rp | wc -l)" -ge 8 ]; do sleep 0.1; done
done
wait
# Every case's server, should a failing one have left its own.
for number in "${!cases[@]}"; do sockets+=("korvex-test-$$-$number"); done

failed=0
for number in "${!cases[@]}"; do
    [ -f "$results/$number" ] || continue
    cat "$results/$number"
    grep -q ': ok$\|: SKIPPED' "$results/$number" || failed=1
done
[ $failed = 0 ] || { echo "hostile: FAIL" >&2; exit 1; }
echo "hostile: ok ($started cases)"
