#!/bin/bash
# The layers of src/: every folder stands on a floor, and a file includes
# only its own folder's headers and those of folders on lower floors, so no
# include runs from a lower layer to a higher one. A folder new to src/ must
# be given its floor here.
# Usage: layers_test.sh <repository directory>
set -u
cd "$1/src" || exit 1

# The floors from the ground up; folders on one floor include none of each other.
declare -A floor=(
    [vga]=0 [dos]=0 [settings]=0 # the chart, UTF-8 and the colours; the DOS rules; the program's settings
    [io]=0                       # the file utilities: whole files read, outputs written
    [pc]=1                       # the emulated PC and its device seam
    [host]=1                     # the host seam and its hosts
    [vt]=2 [export]=2            # frames as terminal bytes; frames as pictures
    [convert]=2                  # korvex-convert, on the chart and the host's quoted names
    [audience]=2 [serve]=2       # the show's place sent to its audience's helper; the helper's server and publisher
    [record]=3                   # the recorder and the sinks, on vt/ and export/
    [devices]=4                  # the devices, which hand their frames to the recorder
    [files]=5                    # the two document files
    [transitions]=6              # the effects
    [viewer]=7                   # the viewer and its side commands
    [run]=8                      # run control, its live authoring (run/live/) and the programs' mains (run/programs/)
)

failures=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${floor[$folder]+set}" ]; then
        echo "FAIL: src/$folder/ has no floor in $0"
        failures=$((failures + 1))
    fi
done

while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(sed -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/.*|\1|' <<<"$text")
    [ "$to" = "$from" ] || [ -z "${floor[$to]+set}" ] || [ -z "${floor[$from]+set}" ] && continue
    if [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
        echo "FAIL: src/$file:$line includes $to/ (floor ${floor[$to]}) from $from/ (floor ${floor[$from]}):$text"
        failures=$((failures + 1))
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.cpp' --include='*.hpp' .  | sed 's|^\./||')

[ "$failures" -eq 0 ] || exit 1
echo "every include of src/ runs down or within its folder"
