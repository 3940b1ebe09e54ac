#!/usr/bin/env bash
# The Debian package as a user meets it: installed with dpkg, its programs,
# manual pages and sample show used from the installed files alone (a bare
# PATH, an empty working directory, no build tree), then purged, leaving
# nothing behind. Needs root. package_test.sh KORVEX_DEB
set -uo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
installed=no
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cleanup() {
    [[ $installed == yes ]] && dpkg --purge korvex >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg, waiting its turn while another package manager holds the lock.
dpkg_waiting() {
    local attempt output
    for attempt in $(seq 1 60); do
        if output=$(dpkg "$@" 2>&1); then return 0; fi
        grep -q 'lock' <<<"$output" || { echo "$output"; return 1; }
        sleep 5
    done
    echo "$output"
    return 1
}

# A user's own korvex package is never replaced by the test.
if dpkg-query -W -f='${Status}' korvex 2>/dev/null | grep -q 'installed'; then
    echo "SKIPPED the package test: a korvex package is already installed here"
    exit 0
fi

# What already exists before the install (shared directories such as
# /usr/bin) must still exist after the purge; all else must be gone.
mapfile -t contents < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$')
declare -A existed
for path in "${contents[@]}"; do
    [[ -e $path || -L $path ]] && existed[$path]=1
done

dpkg_waiting -i "$deb" || { echo "FAIL: dpkg -i $deb"; exit 1; }
installed=yes
mapfile -t listed < <(dpkg -L korvex)

# run COMMAND...: as a user would, from an empty directory with the
# system's PATH only.
mkdir -p "$work/home" "$work/cwd"
run() { (cd "$work/cwd" && env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"); }

version=$(run korvex --version) || fail "korvex --version failed"
[[ $version =~ ^korvex\ [0-9]+(\.[0-9]+)+$ ]] || fail "korvex --version gave '$version'"
deb_version=$(dpkg-deb -f "$deb" Version)
[[ $version == "korvex $deb_version" ]] || fail "korvex --version '$version' is not the package's $deb_version"

for page in $(dpkg -L korvex | grep '^/usr/share/man/man1/.*\.1\.gz$'); do
    name=$(basename "$page" .1.gz)
    found=$(run man -w "$name") || fail "man -w $name failed"
    [[ $found == "$page" ]] || fail "man -w $name gave '$found', not $page"
    zcat "$page" | grep -q "^\.TH .*\"korvex $deb_version\"" || fail "$page: .TH does not show $deb_version"
    run env MANWIDTH=80 man "$name" 2>&1 >/dev/null | grep . && fail "man $name warned"
done
run man -w korvex >/dev/null || fail "man -w korvex"

[[ -f /usr/share/doc/korvex/copyright ]] || fail "no copyright file"
zcat /usr/share/doc/korvex/changelog.gz | head -1 | grep -q "^korvex ($deb_version)" ||
    fail "changelog's first entry is not $deb_version"

samples=/usr/share/korvex/samples
sample_count=$(find "$samples" -maxdepth 1 -iname '*.deb' | wc -l)
[[ $sample_count -gt 0 ]] || fail "no sample show in $samples"

run korvex-convert --help | grep -q 'korvex-convert' || fail "korvex-convert --help"
convert_version=$(run korvex-convert --version) || fail "korvex-convert --version failed"
[[ $convert_version == *"$deb_version"* ]] || fail "korvex-convert --version gave '$convert_version'"

run korvex --png=out "$samples/*" </dev/null >"$work/png.log" 2>&1 || fail "korvex --png: $(cat "$work/png.log")"
png_count=$(find "$work/cwd/out" -name '*.png' 2>/dev/null | wc -l)
[[ $png_count -eq $sample_count ]] || fail "korvex --png wrote $png_count pictures for $sample_count documents"

# The installed sample deck, its art found beside it, converted in memory.
deck_count=$(grep -c '^===' "$samples/deck/deck.txt")
run korvex --deck="$samples/deck/deck.txt" --png=deck </dev/null >"$work/deck.log" 2>&1 ||
    fail "korvex --deck: $(cat "$work/deck.log")"
png_count=$(find "$work/cwd/deck" -name '*.png' 2>/dev/null | wc -l)
[[ $png_count -eq $deck_count ]] || fail "korvex --deck --png wrote $png_count pictures for $deck_count documents"

# The handout from the installed helper, its cairo and the font the package depends on.
dpkg-deb -f "$deb" Depends | grep -q 'fonts-dejavu-core' || fail "the package does not depend on fonts-dejavu-core"
run korvex --pdf=handout.pdf "$samples/*" </dev/null >"$work/pdf.log" 2>&1 || fail "korvex --pdf: $(cat "$work/pdf.log")"
head -c 5 "$work/cwd/handout.pdf" 2>/dev/null | grep -q '^%PDF-' || fail "korvex --pdf wrote no PDF"

run korvex --html=show.html "$samples/*" </dev/null >"$work/html.log" 2>&1 || fail "korvex --html: $(cat "$work/html.log")"
[[ -s $work/cwd/show.html ]] || fail "korvex --html wrote no page"
# The installed player, filled with the show's documents.
grep -q '"files":\[{"path":"/show/01/' "$work/cwd/show.html" || fail "korvex --html's page holds no show"
# The audience's helper, installed beside korvex-export: it finds the player and tells its
# address (the show itself then finds no terminal, out of the caller's session).
run setsid -w korvex --serve=127.0.0.1:0 "$samples/*" </dev/null >"$work/serve.log" 2>&1
grep -q "the audience's page is at http://127.0.0.1:" "$work/serve.log" || fail "korvex --serve: $(cat "$work/serve.log")"

# The completion is where bash-completion loads it, and loads.
completion=$(run bash -c 'source /usr/share/bash-completion/bash_completion && __load_completion korvex && complete -p korvex')
[[ $completion == *"-F _korvex "* ]] || fail "bash-completion does not load the installed completion of korvex"

# Purge: every path the package brought is gone; what was there before stays.
dpkg_waiting --purge korvex || fail "dpkg --purge korvex"
installed=no
dpkg-query -W korvex >/dev/null 2>&1 && dpkg-query -W -f='${Status}\n' korvex | grep -qv 'not-installed' &&
    fail "dpkg still knows korvex after the purge"
mapfile -t shipped < <(printf '%s\n' "${listed[@]}" "${contents[@]}" | grep -v '^/\.\?$' | sort -u)
for path in "${shipped[@]}"; do
    if [[ -n ${existed[$path]:-} ]]; then
        [[ -e $path ]] || fail "$path, there before, is gone"
    elif [[ -e $path || -L $path ]]; then
        fail "$path is left after the purge"
    fi
done

[[ $failures -eq 0 ]] && echo "package test: $(basename "$deb") installed, used and purged cleanly"
exit $((failures > 0))
