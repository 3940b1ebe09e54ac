#!/usr/bin/env bash
# The bash completion as a user's shell meets it: bash-completion loads the
# file by the program's name, and Tab gives the options from --help, the
# values of --colors, --font-width, --paper and --encoding, files for the file options,
# and screen images in any case with and without their extension.
# completion_test.sh KORVEX_PROGRAM KORVEX_CONVERT_PROGRAM SOURCE_DIR
set -uo pipefail
korvex=$1
convert=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# bash-completion finds a completion by the command's name.
mkdir -p "$work/user/completions"
cp "$source_dir/packaging/korvex.bash-completion" "$work/user/completions/korvex"
cp "$source_dir/packaging/korvex.bash-completion" "$work/user/completions/korvex-convert"
export BASH_COMPLETION_USER_DIR=$work/user XDG_DATA_DIRS=$work/none
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
for program in korvex korvex-convert; do
    __load_completion "$program"
    complete -p "$program" 2>/dev/null | grep -q -- '-F _korvex ' ||
        { echo "FAIL: bash-completion did not load the completion of $program"; failures=$((failures + 1)); }
done

# A show directory: screen images in three cases, a text, another file, a
# subdirectory.
show=$work/show
mkdir -p "$show/Older"
touch "$show/SLIDE1.DEB" "$show/slide2.deb" "$show/Intro.Deb" "$show/SLIDE1.DET" "$show/slides.txt"
# Art beside them: a piece, a pack, a file that is neither.
touch "$show/Piece.ANS" "$show/pack.zip" "$show/player.exe"

# complete_line BREAKS LINE: the candidates Tab gives at the end of LINE,
# sorted, on one line. BREAKS: "default", or "no-equals" for a shell whose
# COMP_WORDBREAKS lacks "=" (readline then replaces the whole word).
complete_line() {
    local COMP_WORDBREAKS=$' \t\n"\'><=;|&(:' COMP_LINE=$2
    [[ $1 == no-equals ]] && COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
    local COMP_POINT=${#COMP_LINE}
    local -a COMP_WORDS
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    local COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _korvex 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

# breaks | line | expected candidates
cases=(
    "default|$korvex --see|--seed="
    "default|$korvex --se|--seed= --serve="
    "default|$korvex --pub|--publish="
    "default|$korvex --str|--stream="
    "default|$korvex --ver|--version"
    "default|$korvex --colors=|16 256 auto truecolor"
    "default|$korvex --colors=t|truecolor"
    "no-equals|$korvex --colors=2|--colors=256"
    "default|$korvex --font-width=|8 9"
    "default|$korvex --pixels=|auto kitty off sixel"
    "default|$korvex --paper=|a4 letter"
    "no-equals|$korvex --paper=l|--paper=letter"
    "default|$korvex --pd|--pdf="
    "default|$korvex --pdf=$show/slides.|$show/slides.txt"
    "default|$korvex --de|--deck="
    "default|$korvex --wa|--watch"
    "default|$korvex --deck=$show/slides.t|$show/slides.txt"
    "default|$korvex $show/sl|$show/SLIDE1 $show/SLIDE1.DEB $show/slide2 $show/slide2.deb"
    "default|$korvex $show/INTRO|$show/Intro $show/Intro.Deb"
    "default|$korvex $show/o|$show/Older"
    "default|$korvex --seed=3 -- $show/slide1|$show/SLIDE1 $show/SLIDE1.DEB"
    # With --art: art files, packs and directories.
    "default|$korvex --ar|--art"
    "default|$korvex --ba|--baud"
    "default|$korvex --art $show/p|$show/Piece.ANS $show/pack.zip"
    "default|$korvex --art $show/O|$show/Older"
    # A value as the next word: the option's values, files, directories.
    "default|$korvex --colors |16 256 auto truecolor"
    "default|$korvex -s 3 --font-width 9|9"
    "default|$korvex --record $show/slides.t|$show/slides.txt"
    "default|$korvex --png $show/O|$show/Older"
    "default|$korvex -s |"
    "default|$korvex --h|--help --hold= --html="
    "default|$convert --s|--split"
    "default|$convert --ro|--row="
    "default|$convert --re|--replace"
    "default|$convert --c|--col="
    "default|$convert --encoding=|cp437 utf-8"
    "no-equals|$convert --encoding=u|--encoding=utf-8"
    "default|$convert --encoding c|cp437"
    "default|$convert --to=d|deb det"
    "default|$convert --ansi=|dos terminal"
    "default|$convert $show/slides.t|$show/slides.txt"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r breaks line expected <<<"$entry"
    got=$(complete_line "$breaks" "$line")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line<Tab>' gave '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
done

[[ $failures -eq 0 ]] && echo "completion: all cases pass"
exit $((failures > 0))
