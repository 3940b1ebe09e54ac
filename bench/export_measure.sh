#!/usr/bin/env bash
# The export program on real shows, on one core: --png of 60 documents,
# --gif, --cast and --pdf of the sample show, --gif and --pdf of 60
# documents (peak RSS must stay flat however long the show), the files' sizes.
# Usage: bench/export_measure.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
export_program=$build/korvex-export
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sixty"
for i in $(seq -w 1 60); do
    cp "$root/samples/2PALETTE.DEB" "$work/sixty/D$i.DEB"
    cp "$root/samples/2PALETTE.DET" "$work/sixty/D$i.DET"
done
measure() {  # name, then the command line
    local name=$1
    shift
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time" taskset -c 0 "$@" >/dev/null
        read -r seconds kib <"$work/time"
        echo "$name: $seconds s, peak RSS $((kib / 1024)) MiB"
    done
}
cd "$work"
measure "--png, 60 documents" "$export_program" --png=png60 'sixty/*'
measure "--gif, sample show" "$export_program" --gif=show.gif --seed=1 "$root/samples/*"
measure "--cast, sample show" "$export_program" --cast=show.cast --seed=1 "$root/samples/*"
measure "--gif, 60 documents" "$export_program" --gif=long.gif --seed=1 'sixty/*'
measure "--pdf, sample show" "$export_program" --pdf=show.pdf "$root/samples/*"
measure "--pdf, 60 documents" "$export_program" --pdf=long.pdf 'sixty/*'
echo "sample show's GIF (seed 1): $(($(stat -c %s show.gif) / 1024)) KiB; 60 documents: $(($(stat -c %s long.gif) / 1024)) KiB"
echo "sample show's PDF: $(($(stat -c %s show.pdf) / 1024)) KiB; 60 documents: $(($(stat -c %s long.pdf) / 1024)) KiB"
