#!/usr/bin/env bash
# mvtopdf on one shared sample of each kind it reads: each gives a PDF with
# as many pages as the drawing has (poppler counts them), and a file it has
# no reader for is refused with a message, exit code 2 and no output.
set -euo pipefail
tool=$1 samples=$2 out=$3
mkdir -p "$out"
check() {  # FILE PAGES
  local pdf="$out/$(basename "$1").pdf"
  rm -f "$pdf"
  "$tool" "$samples/$1" "$pdf" --quiet
  local pages
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  [ "$pages" = "$2" ] || { echo "$1: $pages pages, expected $2"; exit 1; }
}
check vdx/basic_tests.vdx 1
check ppt/basic_test_ppt_file.ppt 3   # two slides and the master's background page
check dxf/AC1003_LINE_Example.dxf 1
rc=0
"$tool" "$samples/dxf/README.md" "$out/readme.pdf" 2>"$out/refused.txt" || rc=$?
[ "$rc" = 2 ] || { echo "a README gave exit code $rc"; exit 1; }
grep -q "no reader" "$out/refused.txt"
[ ! -e "$out/readme.pdf" ]
echo "converted"
