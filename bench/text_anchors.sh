#!/usr/bin/env bash
# Anchors for the text tools: GNU sort, sed, mawk, tr and paste doing the work of each transform on
# the document text_bench works on (written once by `text_bench --dump`), output discarded. Prints
# the best of three runs of each, in milliseconds.
#
#   bench/text_anchors.sh [build-dir] [data-dir]
#
# build-dir holds bin/text_bench (default build/release, configured with -DQUILLORY_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
DATA=${2:-${TMPDIR:-/tmp}/quillory-bench-data}
GENERATOR="$BUILD/bin/text_bench"
[[ -x "$GENERATOR" ]] || { echo "build $GENERATOR first" >&2; exit 1; }
for tool in sort sed mawk tr paste; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

mkdir -p "$DATA"
DOC="$DATA/text-document.txt"  # CR LF breaks
LF="$DATA/text-document-lf.txt" # the same with LF breaks
[[ -s "$DOC" ]] || "$GENERATOR" --dump="$DOC"
[[ -s "$LF" ]] || tr -d '\r' <"$DOC" >"$LF"

source bench/best_of.sh

printf 'Document: %s lines, %s bytes; %s processors\n' "$(wc -l <"$DOC")" "$(wc -c <"$DOC")" "$(nproc)"
best_of "sort -f, C locale" "$DOC" env LC_ALL=C sort -f
best_of "sort -f, C locale, one thread" "$DOC" env LC_ALL=C sort -f --parallel=1
best_of "sort -f, C locale, two threads" "$DOC" env LC_ALL=C sort -f --parallel=2
best_of "sort -f, C.UTF-8" "$DOC" env LC_ALL=C.UTF-8 sort -f
best_of "sort -f, C.UTF-8, one thread" "$DOC" env LC_ALL=C.UTF-8 sort -f --parallel=1
best_of "sort -f, C.UTF-8, two threads" "$DOC" env LC_ALL=C.UTF-8 sort -f --parallel=2
if locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    best_of "sort -f, en_US.UTF-8 (language rules)" "$DOC" env LC_ALL=en_US.UTF-8 sort -f
fi
export LC_ALL=C.UTF-8
best_of "trim: sed 's/[ \\t]*\\r\$/\\r/'" "$DOC" sed 's/[ \t]*\r$/\r/'
best_of "indent: sed 's/^\\([^\\r]\\)/    \\1/'" "$DOC" sed 's/^\([^\r]\)/    \1/'
best_of "unindent: sed 's/^    //'" "$DOC" sed 's/^    //'
best_of "single tab: sed 's/  \\+/\\t/g'" "$DOC" sed 's/  \+/\t/g'
best_of "single space: sed 's/  \\+/ /g'" "$DOC" sed 's/  \+/ /g'
best_of "compress: mawk, every second empty line of a run" "$DOC" \
    mawk '/^\r$/ { if (++e % 2) next; print; next } { e = 0; print }'
best_of "adjust line breaks: sed 's/\$/\\r/' (LF file)" "$LF" sed 's/$/\r/'
best_of "join: tr -d '\\r' | paste -sd ' '" "$DOC" sh -c "tr -d '\r' | paste -sd ' '"
best_of "upper case: mawk '{print toupper(\$0)}' (ASCII)" "$DOC" mawk '{print toupper($0)}'
best_of "upper case: tr a-z A-Z (ASCII)" "$DOC" tr a-z A-Z
best_of "upper case: sed 's/.*/\\U&/' (all letters)" "$DOC" sed 's/.*/\U&/'
