#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# The README's resume recipe, its two lines taken from the README itself, run
# on the output of a run cut off in the middle of an object: every name of the
# list ends up in the output once, as whole lines.
# Usage: resume.sh QUORVANE_INFO README FIXTURE
set -euo pipefail
info=$1 readme=$2 fixture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin && ln -s "$info" bin/quorvane-info
export PATH=$work/bin:$PATH

for i in 1 2 3 4 5; do cp "$fixture" "file $i.bmp"; done
printf '%s\n' "file "{1..5}.bmp >list.txt
# A run stopped part way: two files written whole, the third cut short.
quorvane-info --json "file 1.bmp" "file 2.bmp" >out.jsonl
quorvane-info --json "file 3.bmp" | head -c 40 >>out.jsonl

recipe=$(grep -A1 -m1 '^    \[ -z "$(tail -c1 out.jsonl)" \]' "$readme" | sed 's/^    //')
[ "$(printf '%s\n' "$recipe" | wc -l)" -eq 2 ] || { echo "FAIL: the recipe is not in $readme" >&2; exit 1; }
bash -c "set -e; $recipe"

python3 - <<'PYTHON'
import json
paths = [json.loads(line)["path"] for line in open("out.jsonl", encoding="utf-8")]
assert sorted(paths) == [f"file {i}.bmp" for i in range(1, 6)], paths
print("resumed:", paths)
PYTHON
