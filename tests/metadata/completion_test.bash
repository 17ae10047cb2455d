#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Tab completion for quorvane-info, run as bash-completion runs it, in a folder
# of sample names. Usage: completion_test.bash COMPLETION_SCRIPT
set -u
export LC_ALL=C
source /usr/share/bash-completion/bash_completion
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir sub photos.gif
touch a.bmp B.JPG xbmp 'with space.tif' notes.txt photo.jpeg ab -- -dash.bmp -dash.txt sub/c.tga sub/d.png

# The candidates for the last word of LINE, sorted, one per line.
candidates() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvane_info quorvane-info "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

all='-dash.bmp
-dash.txt
B.JPG
a.bmp
ab
notes.txt
photo.jpeg
photos.gif
sub
with space.tif
xbmp'
failures=0
check() {
    local line=$1 expected=$2 got
    got=$(candidates "$line")
    if [[ $got != "$expected" ]]; then
        printf 'FAIL: [%s]\n  expected: %s\n  got:      %s\n' "$line" "${expected//$'\n'/ | }" "${got//$'\n'/ | }"
        failures=$((failures + 1))
    fi
}

# Endings in any case and without a dot choose a reader; folders stay to be entered.
check 'quorvane-info ' $'-dash.bmp\nB.JPG\na.bmp\nphotos.gif\nsub\nwith space.tif\nxbmp'
check 'quorvane-info sub/' 'sub/c.tga'
check 'quorvane-info --json a' 'a.bmp'
# These take any file.
check 'quorvane-info -r ' "$all"
check 'quorvane-info --recursive ' "$all"
check 'quorvane-info --by-content ' "$all"
check 'quorvane-info --identify ' "$all"
# Options, until -- ends them.
check 'quorvane-info --j' $'--jobs\n--json'
check 'quorvane-info --su' '--summary'
check 'quorvane-info --s' $'--sector\n--summary'
check 'quorvane-info --carve ' "$all"
check 'quorvane-info --sector ' ''
# A list is any file; a number of jobs is no file.
check 'quorvane-info --files-from ' "$all"
check 'quorvane-info -j ' ''
check 'quorvane-info --by' '--by-content'
check 'quorvane-info -- -' '-dash.bmp'

[[ $failures -eq 0 ]]
