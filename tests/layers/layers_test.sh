#!/bin/bash
# The layers of src/: every folder stands on a floor, and a file includes
# only its own folder's headers and those of folders on lower floors, so no
# include runs from a lower layer to a higher one. The floors are the
# korvex_floor lines of cmake/libraries.cmake, from the ground up; a folder
# new to src/ must be given its floor there.
# Usage: layers_test.sh <repository directory>
set -u
table="$1/cmake/libraries.cmake"
cd "$1/src" || exit 1

# Folders on one floor include none of each other.
declare -A floor=()
level=0
while read -r -a folders; do
    for folder in "${folders[@]}"; do floor[$folder]=$level; done
    level=$((level + 1))
done < <(sed -nE 's/^korvex_floor\(([^)]*)\).*/\1/p' "$table")
if [ "$level" -eq 0 ]; then
    echo "FAIL: $table has no korvex_floor line"
    exit 1
fi

failures=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${floor[$folder]+set}" ]; then
        echo "FAIL: src/$folder/ has no floor in $table (korvex_floor)"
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
