#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Every source file says its licence in its first lines: the C++ sources and
# headers, the scripts, the build files and the man pages.
# Usage: spdx.sh SOURCE_DIR
set -eu
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing to list" >&2
    exit 77
fi
missing=$(git ls-files -- '*.cpp' '*.h' '*.cpp.in' '*.js' '*.css' '*.py' '*.sh' '*.bash' '*.zsh' '*.fish' \
        'CMakeLists.txt' 'scripts/*' '.ci/*' 'data/man/*' |
    while IFS= read -r f; do
        head -n 3 "$f" | grep -q 'SPDX-License-Identifier: Apache-2.0' || echo "$f"
    done)
if [ -n "$missing" ]; then
    echo "no SPDX-License-Identifier line in:" >&2
    echo "$missing" >&2
    exit 1
fi
