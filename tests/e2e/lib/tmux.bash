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

# A screen image for the scripts: row 1 holds TITLE in TITLE_ATTRIBUTE
# (default 1Eh, yellow on blue), then CELLS as they stand (character and
# attribute bytes), and the rest of the screen is blanks in REST_ATTRIBUTE
# (default 07h). Attributes are given as bytes ($'\x1f').
make_image() {
    local LC_ALL=C
    local file=$1 title=$2 title_attribute=${3:-$'\x1e'} rest_attribute=${4:-$'\x07'} extra=${5:-}
    local cells="" i
    for ((i = 0; i < ${#title}; i++)); do cells+="${title:i:1}$title_attribute"; done
    cells+=$extra
    for ((i = ${#title} + ${#extra} / 2; i < 2000; i++)); do cells+=" $rest_attribute"; done
    printf 'KORVEX\x1a%s' "$cells" >"$file"
    [ "$(stat -c %s "$file")" = 4007 ] || fail "the test image $file is not 4007 bytes"
}
