# What the end-to-end scripts share: a private tmux server (a new one for
# each part that needs it), the work directory removed at the end, failing
# with the screen shown, and waiting for what a person would see or for a
# file. The script sets `name` before it sources this.
work=$(mktemp -d)
socket=korvex-test-$$
sockets=("$socket")
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

# One tmux server for each part, so that none starts while another ends.
new_server() {
    socket=korvex-test-$$-$1
    sockets+=("$socket")
}

cleanup() {
    for socket in "${sockets[@]}"; do tmux_ kill-server 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$name: FAIL: $*" >&2
    echo "--- screen:" >&2
    tmux_ capture-pane -p >&2 2>/dev/null
    exit 1
}

# Waits (at most 10 s) until the pane shows the text.
wait_for() {
    for _ in $(seq 200); do
        tmux_ capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed '$1'"
}

# Waits (at most 10 s) until the file is there and not empty.
wait_for_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 never appeared"
}
