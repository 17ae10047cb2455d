#compdef quorvane-info
# SPDX-License-Identifier: Apache-2.0
# zsh completion for quorvane-info: options, then folders and the files whose
# last three characters (in any case) choose a reader; any file once -r,
# --by-content or --identify is given.

local files='_files -g "*(#i)(art|bmp|cut|dib|gem|gif|hrz|iff|img|jpg|lbm|mac|msp|pcx|pic|ras|rle|tga|tif|wmf|wpg)(-.)"'
(( ${words[(I)(-r|--recursive|--by-content|--identify)]} )) && files=_files

_arguments -s -S \
  '--json[print one JSON object per file (JSON Lines)]' \
  '--offsets[prefix each line with the bytes it was read from]' \
  '--map[account for every byte of the file]' \
  '--check[walk every structure and say what is wrong, then a verdict]' \
  '--html[write an HTML page with a byte map of the file]' \
  '--by-content[choose the reader by the bytes when they tell]' \
  '--identify[say what each file is by its bytes, one line per file]' \
  '(-r --recursive)'{-r,--recursive}'[inspect the files of folders and their subfolders]' \
  '--files-from[also inspect the files named in a list (- for standard input)]:list:_files' \
  '(-0 --null)'{-0,--null}'[the names of the list end with NUL, as find -print0 writes them]' \
  '(-j --jobs)'{-j+,--jobs=}'[inspect N files at once]:number of jobs:' \
  '(--no-progress)--progress[draw a progress line even when not on a terminal]' \
  '(--progress)--no-progress[draw no progress line]' \
  '--summary[count the files by reader, content and outcome]' \
  '--carve[find the files of the seventeen formats inside each file, a disk image or dump]' \
  '--sector=[with --carve, look for formats without a magic number every N bytes]:bytes:' \
  '--extract=[with --carve, write each file found to DIR]:folder:_files -/' \
  '(- *)'{-h,--help}'[show the usage]' \
  '(- *)--version[show the version]' \
  "*:file:$files"
