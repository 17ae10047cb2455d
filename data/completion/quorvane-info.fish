# SPDX-License-Identifier: Apache-2.0
# fish completion for quorvane-info: options, then folders and the files whose
# last three characters (in any case) choose a reader; any file once -r,
# --by-content or --identify is given.

function __quorvane_info_files
    set -l any (__fish_seen_argument -s r -l recursive -l by-content -l identify; and echo 1)
    for name in (__fish_complete_path (commandline -ct))
        set -l path (string split -f1 \t -- $name)
        if test -n "$any"; or string match -q -- '*/' $path
            or string match -qir -- '(art|bmp|cut|dib|gem|gif|hrz|iff|img|jpg|lbm|mac|msp|pcx|pic|ras|rle|tga|tif|wmf|wpg)$' $path
            echo $name
        end
    end
end

complete -c quorvane-info -f -a '(__quorvane_info_files)'
complete -c quorvane-info -l json -d 'Print one JSON object per file (JSON Lines)'
complete -c quorvane-info -l offsets -d 'Prefix each line with the bytes it was read from'
complete -c quorvane-info -l map -d 'Account for every byte of the file'
complete -c quorvane-info -l check -d 'Walk every structure and say what is wrong, then a verdict'
complete -c quorvane-info -l html -d 'Write an HTML page with a byte map of the file'
complete -c quorvane-info -l by-content -d 'Choose the reader by the bytes when they tell'
complete -c quorvane-info -l identify -d 'Say what each file is by its bytes'
complete -c quorvane-info -s r -l recursive -d 'Inspect the files of folders and their subfolders'
complete -c quorvane-info -l files-from -r -F -d 'Also inspect the files named in a list (- for standard input)'
complete -c quorvane-info -s 0 -l null -d 'The list\'s names end with NUL (find -print0)'
complete -c quorvane-info -s j -l jobs -x -d 'Inspect N files at once'
complete -c quorvane-info -l progress -d 'Draw a progress line even when not on a terminal'
complete -c quorvane-info -l no-progress -d 'Draw no progress line'
complete -c quorvane-info -l summary -d 'Count the files by reader, content and outcome'
complete -c quorvane-info -l carve -d 'Find the files of the seventeen formats inside a disk image or dump'
complete -c quorvane-info -l sector -x -d 'With --carve: look for formats without a magic number every N bytes'
complete -c quorvane-info -l extract -x -a '(__fish_complete_directories)' -d 'With --carve: write each file found to DIR'
complete -c quorvane-info -s h -l help -d 'Show the usage'
complete -c quorvane-info -l version -d 'Show the version'
