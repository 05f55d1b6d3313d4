#!/bin/sh
# Rebuilds tests/data/shapes_and_links.ppt: the presentation of
# make_fixture.py converted by an office suite (soffice), kept without the
# summary stream, whose preview picture would make it forty times larger.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_fixture.py" "$work/shapes_and_links.fodp"
(cd "$work" && soffice --headless --convert-to ppt shapes_and_links.fodp >/dev/null)
mkdir "$work/streams"
cd "$work/streams"
for name in "PowerPoint Document" "Current User" Pictures "$(printf '\005')DocumentSummaryInformation"; do
  gsf cat "$work/shapes_and_links.ppt" "$name" > "$name"
done
gsf createole "$here/../data/shapes_and_links.ppt" "PowerPoint Document" "Current User" Pictures \
  "$(printf '\005')DocumentSummaryInformation" >/dev/null
