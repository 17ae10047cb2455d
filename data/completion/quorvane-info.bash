# SPDX-License-Identifier: Apache-2.0
# bash completion for quorvane-info                         -*- shell-script -*-

# The name endings a reader serves: the last three characters of the name, in any case.
_quorvane_info_endings='|art|bmp|cut|dib|gem|gif|hrz|iff|img|jpg|lbm|mac|msp|pcx|pic|ras|rle|tga|tif|wmf|wpg|'

_quorvane_info()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --files-from)
            _filedir
            return
            ;;
        -j | --jobs | --sector)
            return
            ;;
        --extract)
            _filedir -d
            return
            ;;
    esac

    local word any_file= options_end=
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            --) options_end=1 ;;
            -r | --recursive | --by-content | --identify | --carve) any_file=1 ;;
        esac
    done

    if [[ ! $options_end && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--json --offsets --map --check --html --by-content --identify
            -r --recursive --files-from -0 --null -j --jobs --progress --no-progress --summary
            --carve --sector --extract -h --help --version' -- "$cur"))
        return
    fi

    _filedir
    [[ $any_file ]] && return
    # Only folders, and files whose ending chooses a reader.
    local name ending kept=()
    for name in "${COMPREPLY[@]}"; do
        ending=${name: -3}
        if [[ -d ${name/#\~/$HOME} || $_quorvane_info_endings == *"|${ending,,}|"* ]]; then
            kept+=("$name")
        fi
    done
    COMPREPLY=("${kept[@]}")
} &&
    complete -F _quorvane_info quorvane-info

# ex: filetype=sh
